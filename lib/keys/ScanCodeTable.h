#pragma once

#include <cstdint>

// The relation between PC scan codes (set 1, make codes 0x01-0x7F, break codes 0x80-0xFF) and the HID
// keyboard usages a client receives, as keyboard forwarding sends them: one row per scan code, with a key
// type and a value (the usage, or for a modifier key its bit in the HID modifier byte).
namespace tw::keys {

enum class ScanKeyType : std::uint8_t { Key = 0, Modifier = 1, Other = 2 };

struct ScanCodeRow {
    ScanKeyType type;
    std::uint8_t value;
};

const ScanCodeRow& scanCodeRow(std::uint8_t scanCode);

// The usage of the key itself: a modifier key gives its own usage (0xE0 left Ctrl to 0xE7 right GUI)
// rather than its bit, so that a tap of it reaches the client as that modifier.
std::uint8_t usageOfScanCode(std::uint8_t scanCode);

}  // namespace tw::keys
