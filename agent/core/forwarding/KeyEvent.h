#pragma once

#include <cstdint>

// One key event as the hook library reports it (WM_HOOK_KEY), decoded for forwarding: the PC's key and
// the HID key word it becomes on a client.
struct KeyEvent {
    // What the scan-code table makes of a key.
    enum class Type : std::uint8_t { Key = 0, Modifier = 1, Other = 2 };

    unsigned virtualKey = 0;
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    bool released = false;
    bool extended = false;
    Type type = Type::Other;
    // The HID keyboard usage, or for a modifier its bit in the HID modifier byte.
    std::uint8_t usage = 0;

    static KeyEvent Decode(std::uintptr_t wParam, std::intptr_t lParam);
    // The usage a key gives: its scan-code row, through the extended remap when the key is extended.
    static void Translate(std::uint8_t scanCode, bool extended, Type& type, std::uint8_t& usage);
};
