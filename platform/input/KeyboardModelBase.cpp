#include "platform/input/KeyboardModelBase.h"

#include "platform/input/VirtualKeys.h"

#include <initializer_list>

namespace tw::input {
namespace {

bool held(const KeyboardState& state, std::initializer_list<unsigned> keys) {
    for (unsigned k : keys) {
        if (state[k] & kKeyDown) {
            return true;
        }
    }
    return false;
}

unsigned neutralOrSelf(unsigned virtualKey) {
    const unsigned neutral = vk::neutralOf(virtualKey);
    return neutral != 0 ? neutral : virtualKey;
}

bool isKeypadKey(unsigned virtualKey) { return virtualKey >= vk::Numpad0 && virtualKey <= vk::Divide; }

// Characters of the 0x80..0x9F range of code page 1252.
constexpr char16_t k1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
    0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0, 0x017E, 0x0178};

}  // namespace

bool toCodePage1252(char32_t ch, std::uint8_t& byte) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<std::uint8_t>(ch);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (k1252High[i] != 0 && k1252High[i] == ch) {
            byte = static_cast<std::uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

char32_t KeyboardModelBase::applyControl(unsigned virtualKey, char32_t ch) const {
    switch (virtualKey) {
    case vk::Return: return 0x0A;
    case vk::Back: return 0x7F;
    case vk::Space: return 0x20;
    case vk::Escape: return 0x1B;
    case vk::Cancel: return 0x03;
    default: break;
    }
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
        return ch & 0x1F;
    }
    switch (ch) {
    case '[': return 0x1B;
    case '\\': return 0x1C;
    case ']': return 0x1D;
    case '^': return 0x1E;
    case '_': return 0x1F;
    default: return 0;
    }
}

int KeyboardModelBase::emit(char32_t first, char32_t second, char16_t* buffer, int size) const {
    int n = 0;
    for (char32_t ch : {first, second}) {
        if (ch == 0) {
            continue;
        }
        if (ch > 0xFFFF) {
            if (n + 2 > size) {
                break;
            }
            ch -= 0x10000;
            buffer[n++] = static_cast<char16_t>(0xD800 + (ch >> 10));
            buffer[n++] = static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
        } else if (n < size) {
            buffer[n++] = static_cast<char16_t>(ch);
        }
    }
    return n;
}

int KeyboardModelBase::toUnicode(unsigned virtualKey, unsigned scanCode, const KeyboardState& state,
                                 char16_t* buffer, int size) {
    const bool ctrl = held(state, {vk::Control, vk::LControl, vk::RControl});
    const bool alt = held(state, {vk::Menu, vk::LMenu, vk::RMenu});
    KeyLevel level;
    level.shift = held(state, {vk::Shift, vk::LShift, vk::RShift});
    level.altGr = ctrl && alt;
    level.capsLock = state[vk::Capital] & kKeyToggled;
    const ScanCode scan{static_cast<std::uint8_t>(scanCode & 0xFF), (scanCode & 0x100) != 0};

    KeyChar key = keyChar(virtualKey, scan, level);
    if (ctrl && !alt) {
        key = {applyControl(virtualKey, key.ch), false};
    }
    if (key.ch == 0) {
        return 0;  // a key without a character leaves a held dead key waiting
    }
    const char32_t accent = m_pendingDead;
    if (accent == 0) {
        if (key.dead) {
            m_pendingDead = key.ch;
            emit(key.ch, 0, buffer, size);
            return -1;
        }
        return emit(key.ch, 0, buffer, size);
    }
    m_pendingDead = 0;
    const char32_t combined = key.ch == ' ' ? accent : combine(accent, key.ch);
    return combined ? emit(combined, 0, buffer, size) : emit(accent, key.ch, buffer, size);
}

int KeyboardModelBase::toAscii(unsigned virtualKey, unsigned scanCode, const KeyboardState& state,
                               std::uint8_t* chars) {
    char16_t wide[4] = {};
    const int n = toUnicode(virtualKey, scanCode, state, wide, 4);
    const int count = n < 0 ? 1 : n;
    for (int i = 0; i < count; ++i) {
        if (!toCodePage1252(wide[i], chars[i])) {
            return 0;
        }
    }
    return n;
}

std::int16_t KeyboardModelBase::vkKeyScan(char16_t ch) const {
    // Shift states in the order of preference: plain, Shift, AltGr, Shift+AltGr, Ctrl, Ctrl+Shift.
    struct State { KeyLevel level; bool ctrl; std::int16_t bits; };
    static constexpr State kStates[] = {
        {{false, false, false}, false, 0x000}, {{true, false, false}, false, 0x100},
        {{false, true, false}, false, 0x600},  {{true, true, false}, false, 0x700},
        {{false, false, false}, true, 0x200},  {{true, false, false}, true, 0x300},
    };
    // The keypad comes last so that '/' or '*' name the main keys.
    for (bool keypadPass : {false, true}) {
        for (const State& s : kStates) {
            for (unsigned v = 1; v < 255; ++v) {
                if (isKeypadKey(v) != keypadPass) {
                    continue;
                }
                const ScanCode scan = scanCodeOf(v);
                if (scan.code == 0) {
                    continue;
                }
                KeyChar key = keyChar(v, scan, s.level);
                const char32_t got = s.ctrl ? applyControl(v, key.ch) : key.ch;
                if (got == ch) {
                    return static_cast<std::int16_t>(s.bits | v);
                }
            }
        }
    }
    return -1;
}

unsigned KeyboardModelBase::mapVirtualKey(unsigned code, MapType type) const {
    KeyboardState plain{};
    switch (type) {
    case MapType::VkToVsc: return scanCodeOf(code).code;
    case MapType::VkToVscEx: {
        const ScanCode scan = scanCodeOf(code);
        return scan.code == 0 ? 0 : (scan.extended ? 0xE000u : 0u) | scan.code;
    }
    case MapType::VscToVk:
        return neutralOrSelf(virtualKeyOf({static_cast<std::uint8_t>(code & 0xFF), false}, plain));
    case MapType::VscToVkEx: {
        const bool extended = (code & 0xFF00) == 0xE000;
        if ((code & 0xFF00) != 0 && !extended) {
            return 0;
        }
        return virtualKeyOf({static_cast<std::uint8_t>(code & 0xFF), extended}, plain);
    }
    case MapType::VkToChar: {
        const KeyChar key = keyChar(code, scanCodeOf(code), KeyLevel{});
        char32_t ch = key.ch;
        if (ch >= 'a' && ch <= 'z') {
            ch -= 'a' - 'A';
        }
        return key.dead ? (ch | 0x80000000u) : ch;
    }
    }
    return 0;
}

}  // namespace tw::input
