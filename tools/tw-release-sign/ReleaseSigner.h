#pragma once

#include <filesystem>
#include <string>

// What a release maintainer does with tw-release-sign. Each returns an empty text on success, or what
// went wrong, for the user.
namespace tw::release {

// Makes a new release key pair: the secret key goes into secretKeyFile (64 bytes as hexadecimal digits,
// readable by its owner only; an existing file is never replaced), the public key into publicKeyHex.
std::string GenerateKeyPair(const std::filesystem::path& secretKeyFile, std::string& publicKeyHex);

// Writes SHA256SUMS (every file of the folder and its subfolders) and SHA256SUMS.sig (the secret key's
// signature of it as release `version`). Symbolic links and names that could not be downloaded safely are
// refused. publicKeyHex receives the key the release verifies with.
std::string SignRelease(const std::filesystem::path& folder, const std::string& version,
                        const std::filesystem::path& secretKeyFile, std::string& publicKeyHex);

}  // namespace tw::release
