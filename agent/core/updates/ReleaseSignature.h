#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::update {

// A release key is an Ed25519 key pair; its public half, written as 64 hexadecimal digits, is what the
// agent is given to check releases with.
using ReleasePublicKey = std::array<std::uint8_t, 32>;

std::optional<ReleasePublicKey> ParseReleasePublicKey(std::string_view hex);

// What the signature covers: the line "Tarnwick release <version>" and the manifest's bytes, so a
// signed release cannot be passed off under another version's name.
std::string SignedReleaseMessage(std::string_view version, std::string_view manifest);

// Whether `signature` (128 hexadecimal digits, blanks and line ends around them allowed) is the key's
// signature of the release `version` with this manifest.
bool VerifyReleaseSignature(std::string_view version, std::string_view manifest, std::string_view signature,
                            const ReleasePublicKey& key);

}  // namespace tw::update
