#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "agent/core/updates/ReleaseVerifier.h"
#include "agent/core/updates/UpdateSettings.h"
#include "agent/core/updates/UpdateVersion.h"
#include "lib/settings/AppSettings.h"
#include "tools/tw-release-sign/ReleaseSigner.h"

namespace {

constexpr char kUsage[] =
    "usage: tw-release-sign keygen [--key FILE]\n"
    "       tw-release-sign sign FOLDER [--key FILE] [--version VERSION]\n"
    "       tw-release-sign verify FOLDER [--public-key HEX] [--version VERSION]\n"
    "\n"
    "keygen  makes a release key pair: the secret key into FILE (tarnwick-release.key unless given),\n"
    "        the public key, as the agent's ReleaseKey setting takes it, to standard output\n"
    "sign    writes SHA256SUMS and SHA256SUMS.sig into the release folder FOLDER\n"
    "verify  checks a release folder as the agent does before it starts the updater: the signature, every\n"
    "        file's sum, no file left out; with the agent's release key unless --public-key names one\n"
    "VERSION is the release's version, the folder's name unless given.\n";

constexpr char kDefaultKeyFile[] = "tarnwick-release.key";

struct Arguments {
    std::string command;
    std::string folder;
    std::string keyFile = kDefaultKeyFile;
    std::optional<std::string> publicKey;
    std::optional<std::string> version;
};

std::optional<Arguments> Parse(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    Arguments parsed;
    parsed.command = args[0];
    const bool needsFolder = parsed.command == "sign" || parsed.command == "verify";
    if (!needsFolder && parsed.command != "keygen") return std::nullopt;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--key" && hasValue && parsed.command != "verify") {
            parsed.keyFile = args[++i];
        } else if (arg == "--public-key" && hasValue && parsed.command == "verify") {
            parsed.publicKey = args[++i];
        } else if (arg == "--version" && hasValue && needsFolder) {
            parsed.version = args[++i];
        } else if (needsFolder && parsed.folder.empty() && !arg.starts_with("--")) {
            parsed.folder = arg;
        } else {
            return std::nullopt;
        }
    }
    if (needsFolder && parsed.folder.empty()) return std::nullopt;
    return parsed;
}

std::string VersionOf(const Arguments& args) {
    if (args.version) return *args.version;
    std::filesystem::path folder = std::filesystem::absolute(args.folder).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    return folder.filename().string();
}

int Fail(const std::string& problem) {
    std::cerr << "tw-release-sign: " << problem << "\n";
    return 1;
}

int Run(const Arguments& args) {
    std::string publicKey;
    if (args.command == "keygen") {
        if (std::string problem = tw::release::GenerateKeyPair(args.keyFile, publicKey); !problem.empty()) {
            return Fail(problem);
        }
        std::cerr << "secret key written to " << args.keyFile << "; keep it offline. Public key:\n";
        std::cout << publicKey << "\n";
        return 0;
    }
    const std::string version = VersionOf(args);
    if (!tw::update::IsVersionText(version)) {
        return Fail("\"" + version +
                    "\" is not a version like 2.1.0.3; name the folder after it or give --version");
    }
    if (args.command == "sign") {
        const std::string problem = tw::release::SignRelease(args.folder, version, args.keyFile, publicKey);
        if (!problem.empty()) return Fail(problem);
        std::cout << "signed release " << version << " in " << args.folder << " for public key " << publicKey
                  << "\n";
        return 0;
    }
    const std::string keyText =
        args.publicKey ? *args.publicKey
                       : CUpdateSettings::Load(CAppSettings(CAppSettings::userFile())).releaseKey;
    const auto key = tw::update::ParseReleasePublicKey(keyText);
    if (!key) return Fail("\"" + keyText + "\" is not a public release key (64 hexadecimal digits)");
    const tw::update::ReleaseCheck check = tw::update::VerifyWholeRelease(args.folder, version, *key);
    if (!check.good()) return Fail(args.folder + ": " + check.describe());
    std::cout << args.folder << ": release " << version << " is signed and complete\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!args) {
        std::cerr << kUsage;
        return 2;
    }
    return Run(*args);
}
