#pragma once

#include "platform/input/IKeyboardModel.h"

namespace tw::input {

// What the layout puts on one key at one shift level, before Ctrl and dead keys act.
struct KeyLevel {
    bool shift = false;
    bool altGr = false;  // Ctrl and Alt held together
    bool capsLock = false;
};

struct KeyChar {
    char32_t ch = 0;    // for a dead key, the accent's own (spacing) character
    bool dead = false;
};

// The layout-independent half of a keyboard model: the character translation with Ctrl and dead keys,
// the character-to-key search and the virtual-key mapping queries, built on what a layout tells about
// one key. A layout supplies keyChar, combine and the scan-code relation.
class KeyboardModelBase : public IKeyboardModel {
public:
    unsigned mapVirtualKey(unsigned code, MapType type) const override;
    std::int16_t vkKeyScan(char16_t ch) const override;
    int toUnicode(unsigned virtualKey, unsigned scanCode, const KeyboardState& state, char16_t* buffer,
                  int size) override;
    int toAscii(unsigned virtualKey, unsigned scanCode, const KeyboardState& state,
                std::uint8_t* chars) override;

    char32_t pendingDeadKey() const override { return m_pendingDead; }

protected:
    // The key is named by its virtual key and, where that is ambiguous, by its scan code.
    virtual KeyChar keyChar(unsigned virtualKey, ScanCode scan, const KeyLevel& level) const = 0;
    // The character a dead key's accent and a following character combine into; 0 when none.
    virtual char32_t combine(char32_t accent, char32_t ch) const = 0;

private:
    char32_t applyControl(unsigned virtualKey, char32_t ch) const;
    int emit(char32_t first, char32_t second, char16_t* buffer, int size) const;

    char32_t m_pendingDead = 0;
};

// The Western (1252) code-page byte of a character; false when it has none.
bool toCodePage1252(char32_t ch, std::uint8_t& byte);

}  // namespace tw::input
