#pragma once

#include <cstdint>

// The records the converters' character tables are made of. Codes are HID keyboard usages; inside a code
// sequence kShiftMarker is no key of its own but sends the code after it with Shift.
namespace tw::text {

inline constexpr std::uint16_t kShiftMarker = 0xE1;

// Modifier flags of a tap, as Device_FakeKey takes them; AltGr is sent as Ctrl+Alt.
inline constexpr std::uint16_t kFlagAlt = 0x01;  // Option on a Mac
inline constexpr std::uint16_t kFlagCtrl = 0x02;
inline constexpr std::uint16_t kFlagShift = 0x04;
inline constexpr std::uint16_t kFlagGui = 0x08;
inline constexpr std::uint16_t kFlagAltGr = kFlagCtrl | kFlagAlt;

inline constexpr std::uint8_t kUsageSpace = 0x2C;

}  // namespace tw::text

// A Korean character's key sequence.
struct ScanCode_ {
    std::uint32_t count = 0;
    std::uint16_t codes[12] = {};
};

// One row of a Latin-1 table: special 1 when the first key takes AltGr (Option on a Mac).
struct EU_UnicodeMap_ {
    std::uint32_t special = 0;
    std::uint32_t count = 0;
    std::uint16_t codes[12] = {};
};

// One row of the French or German ASCII table.
struct EU_KeyMap_ {
    std::uint8_t shift = 0;
    std::uint8_t altgr = 0;
    std::uint8_t usage = 0;
};

// One row of the default (US) ASCII table.
struct ASCIICode_ {
    std::uint8_t shift = 0;
    std::uint8_t usage = 0;
};
