#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/IKeyboardModel.h"

// Hotkey and key-assignment texts such as "Shift+Up" or "Control+F1": modifier names each followed by
// "+", then one key name. Keys are named by key IDs, the system's own key vocabulary: printable ASCII is
// its own code, named keys have the IDs of the name table (mostly X11 keysyms minus 0x1000). Names
// compare exactly, case included. A hotkey value is modifier mask * 65536 + virtual key.
//
// The name tables are built on first use (thread-safe) and only read afterwards. Translations that
// depend on the keyboard layout go through the keyboard model handed in.
class CParseKey {
  public:
    // Modifier bits of a mask.
    static constexpr std::uint32_t kAlt = 0x01;
    static constexpr std::uint32_t kControl = 0x02;
    static constexpr std::uint32_t kShift = 0x04;
    static constexpr std::uint32_t kWin = 0x08;
    static constexpr std::uint32_t kMeta = 0x10;
    static constexpr std::uint32_t kAltGr = 0x20;

    // Collects the leading modifier names into `mask` (which starts at 0) and leaves the first field that
    // is no modifier name as `text`. A text without "+", or of modifier names only, stays as it is.
    static bool parseModifiers(std::wstring& text, std::uint32_t& mask);
    // A key name's ID, or else the code of the first character (0 for an empty text).
    static bool parseKey(const std::wstring& text, std::uint16_t& keyId);
    // The whole text as a hotkey value; the virtual key is 255 when no key matches.
    static std::uint32_t parseKeyStr2Val(const std::wstring& text, const tw::input::IKeyboardModel& keyboard);
    // The inverse of parsing: "Control+Shift+F1"; a key without a name and outside printable ASCII is
    // written as "\u" and four lower-case hexadecimal digits.
    static std::wstring keyToText(std::uint16_t keyId, std::uint32_t mask);

    // The one character the key produces without Shift, Control, Alt or Win (the scan code is bits 16 to
    // 23 of lParam), or 0 for dead keys, keys without a character and keys that give two.
    static wchar_t vkToChar(unsigned virtualKey, std::uint32_t lParam, tw::input::IKeyboardModel& keyboard);

    static std::uint16_t keyIdFromVirtualKey(unsigned virtualKey, bool extended);
    // Whether the key with this ID is an extended (E0-prefixed) key: true for Home, false for the keypad's
    // Home; none for an ID that names a key of either kind, or no key.
    static std::optional<bool> isExtendedKeyId(std::uint16_t keyId);
    static unsigned scanCodeFromKeyId(std::uint16_t keyId, const tw::input::IKeyboardModel& keyboard);

  private:
    static unsigned virtualKeyOfId(std::uint16_t keyId, const tw::input::IKeyboardModel& keyboard);
};
