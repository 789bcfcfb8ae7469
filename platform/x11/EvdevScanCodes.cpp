#include "platform/x11/EvdevScanCodes.h"

#include <cstdint>

namespace tw::x11 {
namespace {

constexpr unsigned kEvdevOffset = 8;

struct Row {
    std::uint16_t inputCode;  // kernel key code
    std::uint8_t scan;
    bool extended;
};

// Kernel codes 1..88 are the set-1 make codes themselves (but for Num Lock); the rest by name.
constexpr Row kRows[] = {
    {69, 0x45, true},    // Num Lock: extended, so that Pause keeps the plain code
    {85, 0x29, false},   // Zenkaku/Hankaku
    {89, 0x73, false},   // RO
    {90, 0x78, false},   // Katakana
    {91, 0x77, false},   // Hiragana
    {92, 0x79, false},   // Henkan
    {93, 0x70, false},   // Katakana/Hiragana
    {94, 0x7B, false},   // Muhenkan
    {95, 0x5C, false},   // keypad JP comma
    {96, 0x1C, true},    // keypad Enter
    {97, 0x1D, true},    // right Ctrl
    {98, 0x35, true},    // keypad slash
    {99, 0x37, true},    // Print Screen
    {100, 0x38, true},   // right Alt
    {102, 0x47, true},   // Home
    {103, 0x48, true},   // Up
    {104, 0x49, true},   // Page Up
    {105, 0x4B, true},   // Left
    {106, 0x4D, true},   // Right
    {107, 0x4F, true},   // End
    {108, 0x50, true},   // Down
    {109, 0x51, true},   // Page Down
    {110, 0x52, true},   // Insert
    {111, 0x53, true},   // Delete
    {113, 0x20, true},   // Mute
    {114, 0x2E, true},   // Volume down
    {115, 0x30, true},   // Volume up
    {116, 0x5E, true},   // Power
    {117, 0x59, false},  // keypad equal
    {119, 0x45, false},  // Pause
    {121, 0x7E, false},  // keypad comma
    {122, 0xF2, false},  // Hangul
    {123, 0xF1, false},  // Hanja
    {124, 0x7D, false},  // Yen
    {125, 0x5B, true},   // left Win
    {126, 0x5C, true},   // right Win
    {127, 0x5D, true},   // Menu
    {128, 0x68, true},   // Stop
    {140, 0x21, true},   // Calculator
    {142, 0x5F, true},   // Sleep
    {143, 0x63, true},   // Wake
    {155, 0x6C, true},   // Mail
    {156, 0x66, true},   // Bookmarks
    {157, 0x6B, true},   // Computer
    {158, 0x6A, true},   // Back
    {159, 0x69, true},   // Forward
    {163, 0x19, true},   // Next track
    {164, 0x22, true},   // Play/Pause
    {165, 0x10, true},   // Previous track
    {166, 0x24, true},   // Stop CD
    {172, 0x32, true},   // Home page
    {173, 0x67, true},   // Refresh
    {183, 0x64, false}, {184, 0x65, false}, {185, 0x66, false}, {186, 0x67, false},  // F13..F16
    {187, 0x68, false}, {188, 0x69, false}, {189, 0x6A, false}, {190, 0x6B, false},  // F17..F20
    {191, 0x6C, false}, {192, 0x6D, false}, {193, 0x6E, false}, {194, 0x76, false},  // F21..F24
    {217, 0x65, true},   // Search
    {226, 0x6D, true},   // Media
};

bool isPlainCode(unsigned code) { return code >= 1 && code <= 88 && code != 69 && code != 84 && code != 85; }

}  // namespace

input::ScanCode EvdevScanCodes::scanCodeOf(unsigned xKeycode) {
    if (xKeycode < kEvdevOffset) {
        return {};
    }
    const unsigned code = xKeycode - kEvdevOffset;
    if (isPlainCode(code)) {
        return {static_cast<std::uint8_t>(code), false};
    }
    for (const Row& row : kRows) {
        if (row.inputCode == code) {
            return {row.scan, row.extended};
        }
    }
    return {};
}

unsigned EvdevScanCodes::keycodeOf(input::ScanCode scan) {
    if (scan.code == 0) {
        return 0;
    }
    if (!scan.extended && isPlainCode(scan.code)) {
        return scan.code + kEvdevOffset;
    }
    for (const Row& row : kRows) {
        if (row.scan == scan.code && row.extended == scan.extended) {
            return row.inputCode + kEvdevOffset;
        }
    }
    return 0;
}

}  // namespace tw::x11
