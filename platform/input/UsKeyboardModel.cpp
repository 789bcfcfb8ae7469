#include "platform/input/UsKeyboardModel.h"

#include "platform/input/ScanCodeMap.h"
#include "platform/input/VirtualKeys.h"

namespace tw::input {
namespace {

struct Pair {
    unsigned virtualKey;
    char plain;
    char shifted;
};

constexpr Pair kPairs[] = {
    {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'}, {'5', '5', '%'},
    {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('}, {'0', '0', ')'},
    {vk::OemMinus, '-', '_'}, {vk::OemPlus, '=', '+'}, {vk::Oem4, '[', '{'}, {vk::Oem6, ']', '}'},
    {vk::Oem1, ';', ':'}, {vk::Oem7, '\'', '"'}, {vk::Oem3, '`', '~'}, {vk::Oem5, '\\', '|'},
    {vk::Oem102, '\\', '|'}, {vk::OemComma, ',', '<'}, {vk::OemPeriod, '.', '>'}, {vk::Oem2, '/', '?'},
    {vk::Space, ' ', ' '}, {vk::Return, '\r', '\r'}, {vk::Tab, '\t', '\t'}, {vk::Back, 0x08, 0x08},
    {vk::Escape, 0x1B, 0x1B}, {vk::Cancel, 0x03, 0x03}, {vk::Multiply, '*', '*'},
    {vk::Add, '+', '+'}, {vk::Subtract, '-', '-'}, {vk::Divide, '/', '/'}, {vk::Decimal, '.', '.'},
};

}  // namespace

unsigned UsKeyboardModel::virtualKeyOf(ScanCode scan, const KeyboardState& state) const {
    return ScanCodeMap::virtualKeyOf(scan, state[vk::NumLock] & kKeyToggled);
}

ScanCode UsKeyboardModel::scanCodeOf(unsigned virtualKey) const { return ScanCodeMap::scanCodeOf(virtualKey); }

KeyChar UsKeyboardModel::keyChar(unsigned virtualKey, ScanCode, const KeyLevel& level) const {
    if (level.altGr) {
        return {};
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const bool upper = level.shift != level.capsLock;
        return {static_cast<char32_t>(upper ? virtualKey : virtualKey + ('a' - 'A')), false};
    }
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9) {
        return {static_cast<char32_t>('0' + virtualKey - vk::Numpad0), false};
    }
    for (const Pair& p : kPairs) {
        if (p.virtualKey == virtualKey) {
            return {static_cast<char32_t>(level.shift ? p.shifted : p.plain), false};
        }
    }
    return {};
}

char32_t UsKeyboardModel::combine(char32_t, char32_t) const { return 0; }

bool UsKeyboardModel::isKeyDown(unsigned virtualKey) const {
    return virtualKey < m_state.size() && (m_state[virtualKey] & kKeyDown);
}

unsigned UsKeyboardModel::lockState() const {
    return ((m_state[vk::NumLock] & kKeyToggled) ? kNumLockOn : 0) |
           ((m_state[vk::Capital] & kKeyToggled) ? kCapsLockOn : 0) |
           ((m_state[vk::Scroll] & kKeyToggled) ? kScrollLockOn : 0);
}

KeyboardState UsKeyboardModel::keyboardState() const { return m_state; }

void UsKeyboardModel::setKeyDown(unsigned virtualKey, bool down) {
    if (virtualKey < m_state.size()) {
        m_state[virtualKey] = static_cast<std::uint8_t>((m_state[virtualKey] & ~kKeyDown) | (down ? kKeyDown : 0));
    }
}

void UsKeyboardModel::setLockState(unsigned locks) {
    auto toggle = [&](unsigned key, bool on) {
        m_state[key] = static_cast<std::uint8_t>((m_state[key] & ~kKeyToggled) | (on ? kKeyToggled : 0));
    };
    toggle(vk::NumLock, locks & kNumLockOn);
    toggle(vk::Capital, locks & kCapsLockOn);
    toggle(vk::Scroll, locks & kScrollLockOn);
}

}  // namespace tw::input
