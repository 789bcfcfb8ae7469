#include "agent/core/forwarding/HeldOnClient.h"

#include "agent/core/forwarding/ModuleWords.h"

using namespace tw::words;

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

std::vector<std::uint16_t> HeldOnClient::releaseWords() const {
    std::vector<std::uint16_t> words;
    for (std::size_t code = 0; code < keys.size(); ++code) {
        if (keys.test(code)) words.push_back(static_cast<std::uint16_t>(kKeyUp | code));
        if (specialKeys.test(code)) words.push_back(static_cast<std::uint16_t>(kSpecialUp | code));
    }
    if (modifiers != 0) words.push_back(kModifiersUp | modifiers);
    if (buttons != 0) words.push_back(kButtons);
    return words;
}

void HeldOnClient::Part::add(std::uint16_t word) {
    const std::uint8_t low = word & 0xFF;
    switch (word & 0xFF00) {
        case kKeyDown:
        case kKeyUp:
            keys.set(low);
            break;
        case kSpecialDown:
        case kSpecialUp:
            specialKeys.set(low);
            break;
        case kModifiersDown:
        case kModifiersUp:
            modifiers = true;
            break;
        case kButtons:
            buttons = true;
            break;
        default:
            break;
    }
}

std::vector<std::uint16_t> HeldOnClient::stateWords(const Part& part) const {
    std::vector<std::uint16_t> words;
    if (part.modifiers) {
        if (modifiers != 0) words.push_back(kModifiersDown | modifiers);
        if (modifiers != 0xFF) words.push_back(static_cast<std::uint16_t>(kModifiersUp | (~modifiers & 0xFF)));
    }
    for (std::size_t code = 0; code < keys.size(); ++code) {
        if (part.keys.test(code)) {
            words.push_back(static_cast<std::uint16_t>((keys.test(code) ? kKeyDown : kKeyUp) | code));
        }
        if (part.specialKeys.test(code)) {
            words.push_back(static_cast<std::uint16_t>((specialKeys.test(code) ? kSpecialDown : kSpecialUp) | code));
        }
    }
    if (part.buttons) words.push_back(kButtons | buttons);
    return words;
}
