#include "agent/core/updates/ReleaseSignature.h"

#include <sodium.h>

#include <string_view>

#include "agent/core/updates/HexBytes.h"
#include "agent/core/updates/TrimBlanks.h"

namespace tw::update {

std::optional<ReleasePublicKey> ParseReleasePublicKey(std::string_view hex) {
    ReleasePublicKey key{};
    if (!BytesFromHex(TrimBlanks(hex), key)) return std::nullopt;
    return key;
}

std::string SignedReleaseMessage(std::string_view version, std::string_view manifest) {
    std::string message = "Tarnwick release ";
    message += version;
    message += '\n';
    message += manifest;
    return message;
}

bool VerifyReleaseSignature(std::string_view version, std::string_view manifest, std::string_view signature,
                            const ReleasePublicKey& key) {
    if (sodium_init() < 0) return false;
    std::array<std::uint8_t, crypto_sign_BYTES> bytes{};
    if (!BytesFromHex(TrimBlanks(signature), bytes)) return false;
    const std::string message = SignedReleaseMessage(version, manifest);
    return crypto_sign_verify_detached(bytes.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

}  // namespace tw::update
