#include "agent/core/updates/ReleaseVerifier.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/ReleasePath.h"

namespace tw::update {

namespace {

constexpr std::uintmax_t kMaxManifestBytes = 1024 * 1024;
constexpr std::uintmax_t kMaxSignatureBytes = 4096;

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) ||
        std::filesystem::file_size(file, error) > maxBytes || error) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The manifest of the folder, once its signature for `version` has been checked.
ReleaseCheck LoadSignedManifest(const std::filesystem::path& folder, std::string_view version,
                                const ReleasePublicKey& key, std::optional<CReleaseManifest>& manifest) {
    const auto text = ReadSmallFile(folder / kManifestName, kMaxManifestBytes);
    if (!text) return {ReleaseVerdict::NoManifest, kManifestName};
    const auto signature = ReadSmallFile(folder / kSignatureName, kMaxSignatureBytes);
    if (!signature) return {ReleaseVerdict::NoSignature, kSignatureName};
    if (!VerifyReleaseSignature(version, *text, *signature, key))
        return {ReleaseVerdict::BadSignature, kSignatureName};
    manifest = CReleaseManifest::Parse(*text);
    if (!manifest) return {ReleaseVerdict::BadManifest, kManifestName};
    return {};
}

ReleaseCheck CheckFile(const std::filesystem::path& folder, const CReleaseManifest& manifest,
                       const std::filesystem::path& relative) {
    const Sha256* expected = manifest.find(relative);
    if (!expected) return {ReleaseVerdict::NotInManifest, relative.generic_string()};
    std::error_code error;
    const std::filesystem::path file = folder / relative;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
        return {ReleaseVerdict::MissingFile, relative.generic_string()};
    }
    const auto actual = FileSha256(file);
    if (!actual) return {ReleaseVerdict::MissingFile, relative.generic_string()};
    if (*actual != *expected) return {ReleaseVerdict::SumDiffers, relative.generic_string()};
    return {};
}

}  // namespace

std::string ReleaseCheck::describe() const {
    const std::string prefix = file.empty() ? std::string() : file + ": ";
    switch (verdict) {
        case ReleaseVerdict::Good:
            return "the release is signed and complete";
        case ReleaseVerdict::NoManifest:
            return prefix + "missing, unreadable or too large";
        case ReleaseVerdict::BadManifest:
            return prefix + "not a list of SHA-256 sums with safe relative paths";
        case ReleaseVerdict::NoSignature:
            return prefix + "missing: the release is not signed";
        case ReleaseVerdict::BadSignature:
            return prefix + "not the release key's signature of this version";
        case ReleaseVerdict::UnsafePath:
            return prefix + "a path that would leave the release folder";
        case ReleaseVerdict::NotInManifest:
            return prefix + "not named in " + kManifestName;
        case ReleaseVerdict::MissingFile:
            return prefix + "missing or not a plain file";
        case ReleaseVerdict::SumDiffers:
            return prefix + "its SHA-256 sum differs from the signed one";
    }
    return prefix;
}

ReleaseCheck VerifyReleaseFiles(const std::filesystem::path& folder, std::string_view version,
                                const ReleasePublicKey& key, const std::vector<std::string>& files) {
    std::optional<CReleaseManifest> manifest;
    if (ReleaseCheck check = LoadSignedManifest(folder, version, key, manifest); !check.good()) return check;
    for (const std::string& name : files) {
        const auto relative = SafeReleasePath(name);
        if (!relative) return {ReleaseVerdict::UnsafePath, name};
        if (ReleaseCheck check = CheckFile(folder, *manifest, *relative); !check.good()) return check;
    }
    return {};
}

ReleaseCheck VerifyWholeRelease(const std::filesystem::path& folder, std::string_view version,
                                const ReleasePublicKey& key) {
    std::optional<CReleaseManifest> manifest;
    if (ReleaseCheck check = LoadSignedManifest(folder, version, key, manifest); !check.good()) return check;
    for (const auto& [relative, sum] : manifest->files()) {
        if (ReleaseCheck check = CheckFile(folder, *manifest, relative); !check.good()) return check;
    }
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory() && !it->is_symlink()) continue;
        const std::filesystem::path relative = it->path().lexically_relative(folder);
        if (relative == kManifestName || relative == kSignatureName) continue;
        if (it->is_symlink() || !manifest->find(relative)) {
            return {ReleaseVerdict::NotInManifest, relative.generic_string()};
        }
    }
    if (error) return {ReleaseVerdict::MissingFile, folder.string()};
    return {};
}

}  // namespace tw::update
