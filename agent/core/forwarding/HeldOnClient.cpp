#include "agent/core/forwarding/HeldOnClient.h"

namespace {

constexpr std::uint16_t kFlush = 0x2000;
constexpr std::uint16_t kKeyDown = 0x2400;
constexpr std::uint16_t kKeyUp = 0x2500;
constexpr std::uint16_t kModifiersDown = 0x2600;
constexpr std::uint16_t kModifiersUp = 0x2700;
constexpr std::uint16_t kButtons = 0x2800;
constexpr std::uint16_t kSpecialDown = 0x2C00;
constexpr std::uint16_t kSpecialUp = 0x2D00;

}  // namespace

bool HeldOnClient::apply(std::uint16_t word) {
    const std::uint8_t low = word & 0xFF;
    if (word == kFlush) {
        *this = {};
        return true;
    }
    switch (word & 0xFF00) {
        case kKeyDown:
            keys.set(low);
            return true;
        case kKeyUp:
            keys.reset(low);
            return true;
        case kModifiersDown:
            modifiers |= low;
            return true;
        case kModifiersUp:
            modifiers &= static_cast<std::uint8_t>(~low);
            return true;
        case kButtons:
            buttons = low;
            return true;
        case kSpecialDown:
            specialKeys.set(low);
            return true;
        case kSpecialUp:
            specialKeys.reset(low);
            return true;
        default:
            return false;
    }
}

bool HeldOnClient::holdsAnything() const {
    return keys.any() || modifiers != 0 || buttons != 0 || specialKeys.any();
}

std::vector<std::uint16_t> HeldOnClient::releaseWords() const {
    std::vector<std::uint16_t> words;
    for (std::size_t code = 0; code < keys.size(); ++code) {
        if (keys.test(code)) words.push_back(static_cast<std::uint16_t>(kKeyUp | code));
        if (specialKeys.test(code)) words.push_back(static_cast<std::uint16_t>(kSpecialUp | code));
    }
    if (modifiers != 0) words.push_back(kModifiersUp | modifiers);
    if (buttons != 0) words.push_back(kButtons);
    // The module's own release of everything, for what a word that went astray may have left.
    words.push_back(kFlush);
    return words;
}

std::vector<std::uint16_t> HeldOnClient::pressWords() const {
    std::vector<std::uint16_t> words;
    if (modifiers != 0) words.push_back(kModifiersDown | modifiers);
    for (std::size_t code = 0; code < keys.size(); ++code) {
        if (keys.test(code)) words.push_back(static_cast<std::uint16_t>(kKeyDown | code));
        if (specialKeys.test(code)) words.push_back(static_cast<std::uint16_t>(kSpecialDown | code));
    }
    if (buttons != 0) words.push_back(kButtons | buttons);
    return words;
}
