#include "agent/core/forwarding/KeyEvent.h"

#include "hook/HookMessages.h"
#include "lib/keys/ScanCodeTable.h"
#include "platform/input/VirtualKeys.h"

namespace {

// The Hangul/English key that some keyboards put where right Alt is: LANG1.
constexpr std::uint8_t kRightAltScan = 0x38;
constexpr std::uint8_t kLang1 = 0x90;

// Extended keys share their scan code with a keypad key; the table row gives the keypad key's usage.
std::uint8_t extendedRemap(std::uint8_t value) {
    switch (value) {
        case 0x48:
            return 0x53;  // Num Lock
        case 0x55:
            return 0x46;  // Print Screen
        case 0x59:
            return 0x4D;  // End
        case 0x5A:
            return 0x51;  // Down
        case 0x5B:
            return 0x4E;  // Page Down
        case 0x5C:
            return 0x50;  // Left
        case 0x5E:
            return 0x4F;  // Right
        case 0x5F:
            return 0x4A;  // Home
        case 0x60:
            return 0x52;  // Up
        case 0x61:
            return 0x4B;  // Page Up
        case 0x62:
            return 0x49;  // Insert
        case 0x63:
            return 0x4C;  // Delete
        default:
            return value;
    }
}

}  // namespace

void KeyEvent::Translate(std::uint8_t scanCode, bool extended, Type& type, std::uint8_t& usage) {
    const tw::keys::ScanCodeRow& row = tw::keys::scanCodeRow(scanCode);
    type = static_cast<Type>(row.type);
    usage = extended ? extendedRemap(row.value) : row.value;
}

KeyEvent KeyEvent::Decode(std::uintptr_t wParam, std::intptr_t lParam) {
    const auto l = static_cast<std::uint32_t>(lParam);
    KeyEvent e;
    e.virtualKey = wParam & 0xFF;
    e.character = static_cast<std::uint8_t>((wParam >> 8) & 0xFF);
    e.scanCode = static_cast<std::uint8_t>((l >> 16) & 0xFF);
    e.released = (l & tw::hook::kKeyReleased) != 0;
    e.extended = (l & tw::hook::kKeyExtended) != 0;
    if (e.virtualKey == tw::input::vk::Kana && e.scanCode == kRightAltScan) {
        e.type = Type::Key;
        e.usage = kLang1;
    } else {
        Translate(e.scanCode, e.extended, e.type, e.usage);
    }
    return e;
}
