#include "platform/input/ScanCodeMap.h"

#include "platform/input/VirtualKeys.h"

#include <cstdint>
#include <iterator>

namespace tw::input {
namespace {

struct Row {
    std::uint8_t code;
    bool extended;
    std::uint8_t virtualKey;        // Num Lock off (and every key that ignores it)
    std::uint8_t numLockVirtualKey; // Num Lock on; 0 when the same
};

// Ordered so that a reverse lookup finds the main key of a virtual key first.
constexpr Row kRows[] = {
    {0x01, false, vk::Escape, 0},
    {0x02, false, '1', 0}, {0x03, false, '2', 0}, {0x04, false, '3', 0}, {0x05, false, '4', 0},
    {0x06, false, '5', 0}, {0x07, false, '6', 0}, {0x08, false, '7', 0}, {0x09, false, '8', 0},
    {0x0A, false, '9', 0}, {0x0B, false, '0', 0}, {0x0C, false, vk::OemMinus, 0},
    {0x0D, false, vk::OemPlus, 0}, {0x0E, false, vk::Back, 0}, {0x0F, false, vk::Tab, 0},
    {0x10, false, 'Q', 0}, {0x11, false, 'W', 0}, {0x12, false, 'E', 0}, {0x13, false, 'R', 0},
    {0x14, false, 'T', 0}, {0x15, false, 'Y', 0}, {0x16, false, 'U', 0}, {0x17, false, 'I', 0},
    {0x18, false, 'O', 0}, {0x19, false, 'P', 0}, {0x1A, false, vk::Oem4, 0},
    {0x1B, false, vk::Oem6, 0}, {0x1C, false, vk::Return, 0}, {0x1D, false, vk::LControl, 0},
    {0x1E, false, 'A', 0}, {0x1F, false, 'S', 0}, {0x20, false, 'D', 0}, {0x21, false, 'F', 0},
    {0x22, false, 'G', 0}, {0x23, false, 'H', 0}, {0x24, false, 'J', 0}, {0x25, false, 'K', 0},
    {0x26, false, 'L', 0}, {0x27, false, vk::Oem1, 0}, {0x28, false, vk::Oem7, 0},
    {0x29, false, vk::Oem3, 0}, {0x2A, false, vk::LShift, 0}, {0x2B, false, vk::Oem5, 0},
    {0x2C, false, 'Z', 0}, {0x2D, false, 'X', 0}, {0x2E, false, 'C', 0}, {0x2F, false, 'V', 0},
    {0x30, false, 'B', 0}, {0x31, false, 'N', 0}, {0x32, false, 'M', 0},
    {0x33, false, vk::OemComma, 0}, {0x34, false, vk::OemPeriod, 0}, {0x35, false, vk::Oem2, 0},
    {0x36, false, vk::RShift, 0}, {0x37, false, vk::Multiply, 0}, {0x38, false, vk::LMenu, 0},
    {0x39, false, vk::Space, 0}, {0x3A, false, vk::Capital, 0},
    {0x3B, false, vk::F1 + 0, 0}, {0x3C, false, vk::F1 + 1, 0}, {0x3D, false, vk::F1 + 2, 0},
    {0x3E, false, vk::F1 + 3, 0}, {0x3F, false, vk::F1 + 4, 0}, {0x40, false, vk::F1 + 5, 0},
    {0x41, false, vk::F1 + 6, 0}, {0x42, false, vk::F1 + 7, 0}, {0x43, false, vk::F1 + 8, 0},
    {0x44, false, vk::F1 + 9, 0}, {0x45, true, vk::NumLock, 0}, {0x45, false, vk::Pause, 0},
    {0x46, false, vk::Scroll, 0},
    // Extended keys, before the keypad so that the navigation keys name their own key.
    {0x1C, true, vk::Return, 0}, {0x1D, true, vk::RControl, 0}, {0x35, true, vk::Divide, 0},
    {0x37, true, vk::Snapshot, 0}, {0x38, true, vk::RMenu, 0}, {0x46, true, vk::Cancel, 0},
    {0x47, true, vk::Home, 0}, {0x48, true, vk::Up, 0}, {0x49, true, vk::Prior, 0},
    {0x4B, true, vk::Left, 0}, {0x4D, true, vk::Right, 0}, {0x4F, true, vk::End, 0},
    {0x50, true, vk::Down, 0}, {0x51, true, vk::Next, 0}, {0x52, true, vk::Insert, 0},
    {0x53, true, vk::Delete, 0}, {0x5B, true, vk::LWin, 0}, {0x5C, true, vk::RWin, 0},
    {0x5D, true, vk::Apps, 0}, {0x5F, true, vk::Sleep, 0},
    {0x10, true, vk::MediaPrev, 0}, {0x19, true, vk::MediaNext, 0}, {0x20, true, vk::VolumeMute, 0},
    {0x21, true, vk::LaunchApp2, 0}, {0x22, true, vk::MediaPlayPause, 0},
    {0x24, true, vk::MediaStop, 0}, {0x2E, true, vk::VolumeDown, 0}, {0x30, true, vk::VolumeUp, 0},
    {0x32, true, vk::BrowserHome, 0}, {0x65, true, vk::BrowserSearch, 0},
    {0x66, true, vk::BrowserFavorites, 0}, {0x67, true, vk::BrowserRefresh, 0},
    {0x68, true, vk::BrowserStop, 0}, {0x69, true, vk::BrowserForward, 0},
    {0x6A, true, vk::BrowserBack, 0}, {0x6B, true, vk::LaunchApp1, 0},
    {0x6C, true, vk::LaunchMail, 0}, {0x6D, true, vk::LaunchMedia, 0},
    // Keypad: navigation keys with Num Lock off, digits with it on.
    {0x47, false, vk::Home, vk::Numpad0 + 7}, {0x48, false, vk::Up, vk::Numpad0 + 8},
    {0x49, false, vk::Prior, vk::Numpad0 + 9}, {0x4A, false, vk::Subtract, 0},
    {0x4B, false, vk::Left, vk::Numpad0 + 4}, {0x4C, false, vk::Clear, vk::Numpad0 + 5},
    {0x4D, false, vk::Right, vk::Numpad0 + 6}, {0x4E, false, vk::Add, 0},
    {0x4F, false, vk::End, vk::Numpad0 + 1}, {0x50, false, vk::Down, vk::Numpad0 + 2},
    {0x51, false, vk::Next, vk::Numpad0 + 3}, {0x52, false, vk::Insert, vk::Numpad0 + 0},
    {0x53, false, vk::Delete, vk::Decimal}, {0x54, false, vk::Snapshot, 0},
    {0x56, false, vk::Oem102, 0}, {0x57, false, vk::F1 + 10, 0}, {0x58, false, vk::F1 + 11, 0},
    {0x64, false, vk::F1 + 12, 0}, {0x65, false, vk::F1 + 13, 0}, {0x66, false, vk::F1 + 14, 0},
    {0x67, false, vk::F1 + 15, 0}, {0x68, false, vk::F1 + 16, 0}, {0x69, false, vk::F1 + 17, 0},
    {0x6A, false, vk::F1 + 18, 0}, {0x6B, false, vk::F1 + 19, 0}, {0x6C, false, vk::F1 + 20, 0},
    {0x6D, false, vk::F1 + 21, 0}, {0x6E, false, vk::F1 + 22, 0}, {0x76, false, vk::F1 + 23, 0},
    {0x70, false, vk::Kana, 0}, {0x73, false, vk::AbntC1, 0}, {0x79, false, vk::Convert, 0},
    {0x7B, false, vk::NonConvert, 0}, {0x7D, false, vk::Oem5, 0}, {0x7E, false, vk::AbntC2, 0},
    {0xF1, false, vk::Hanja, 0}, {0xF2, false, vk::Kana, 0},
};

}  // namespace

unsigned ScanCodeMap::virtualKeyOf(ScanCode scan, bool numLock) {
    for (const Row& row : kRows) {
        if (row.code == scan.code && row.extended == scan.extended) {
            return numLock && row.numLockVirtualKey ? row.numLockVirtualKey : row.virtualKey;
        }
    }
    return 0;
}

ScanCode ScanCodeMap::scanCodeOf(unsigned virtualKey) {
    virtualKey = vk::leftKeyOf(virtualKey);  // neutral modifiers name their left key
    for (const Row& row : kRows) {
        if (row.virtualKey == virtualKey || row.numLockVirtualKey == virtualKey) {
            return {row.code, row.extended};
        }
    }
    return {};
}

}  // namespace tw::input
