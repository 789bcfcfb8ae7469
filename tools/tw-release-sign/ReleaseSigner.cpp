#include "tools/tw-release-sign/ReleaseSigner.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include "agent/core/updates/HexBytes.h"
#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/ReleasePath.h"
#include "agent/core/updates/ReleaseSignature.h"
#include "agent/core/updates/TrimBlanks.h"
#include "lib/base/WholeFile.h"

namespace tw::release {

namespace {

using SecretKey = std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES>;

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
    std::string hex(2 * N + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), N);
    hex.pop_back();
    return hex;
}

std::string ReadSecretKey(const std::filesystem::path& file, SecretKey& key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the secret key file " + file.string();
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!update::BytesFromHex(update::TrimBlanks(text), key))
        return file.string() + " holds no release secret key";
    return {};
}

std::string PublicKeyOf(const SecretKey& secret) {
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> publicKey{};
    crypto_sign_ed25519_sk_to_pk(publicKey.data(), secret.data());
    return Hex(publicKey);
}

// The manifest of every file below the folder, sorted by path, or what keeps one from being made.
std::string MakeManifest(const std::filesystem::path& folder, std::string& manifest) {
    std::map<std::string, std::string> lines;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        if (it->is_symlink()) return name + ": a symbolic link; put the file itself into the release";
        if (it->is_directory()) continue;
        if (name == update::kManifestName || name == update::kSignatureName) continue;
        const auto safe = update::SafeReleasePath(name);
        if (!safe || safe->generic_string() != name)
            return name + ": a name the agent would refuse to download";
        const auto sum = update::FileSha256(it->path());
        if (!sum) return name + ": cannot be read";
        lines[name] = update::HexOf(*sum) + "  " + name + "\n";
    }
    if (error) return folder.string() + ": " + error.message();
    if (lines.empty()) return folder.string() + ": no files to sign";
    manifest.clear();
    for (const auto& [name, line] : lines) manifest += line;
    return {};
}

}  // namespace

std::string GenerateKeyPair(const std::filesystem::path& secretKeyFile, std::string& publicKeyHex) {
    if (sodium_init() < 0) return "libsodium cannot be initialised";
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> publicKey{};
    SecretKey secret{};
    crypto_sign_keypair(publicKey.data(), secret.data());
    const std::string text = Hex(secret) + "\n";
    sodium_memzero(secret.data(), secret.size());
    const int fd = ::open(secretKeyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return "cannot create " + secretKeyFile.string() + " (an existing key file is never replaced)";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) != 0 || !written) return "cannot write " + secretKeyFile.string();
    publicKeyHex = Hex(publicKey);
    return {};
}

std::string SignRelease(const std::filesystem::path& folder, const std::string& version,
                        const std::filesystem::path& secretKeyFile, std::string& publicKeyHex) {
    if (sodium_init() < 0) return "libsodium cannot be initialised";
    SecretKey secret{};
    if (std::string problem = ReadSecretKey(secretKeyFile, secret); !problem.empty()) return problem;
    std::string manifest;
    if (std::string problem = MakeManifest(folder, manifest); !problem.empty()) return problem;
    const std::string message = update::SignedReleaseMessage(version, manifest);
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret.data());
    publicKeyHex = PublicKeyOf(secret);
    sodium_memzero(secret.data(), secret.size());
    if (!WriteWholeFile(folder / update::kManifestName, manifest) ||
        !WriteWholeFile(folder / update::kSignatureName, Hex(signature) + "\n")) {
        return "cannot write the manifest into " + folder.string();
    }
    return {};
}

}  // namespace tw::release
