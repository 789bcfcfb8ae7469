#pragma once

#include <array>
#include <cstdint>

// Types and codes shared by the interface objects, the device set and the device operations.

namespace tw::dev {

// USB identity of the dongle.
inline constexpr std::uint16_t kVendorId = 0x1D54;
inline constexpr std::uint16_t kProductV1x = 0xB001;
inline constexpr std::uint16_t kProductV2x = 0xB002;
inline constexpr std::uint16_t kUsagePage = 0xFFA0;

// The error an interface object or the device set leaves behind after a failed call.
inline constexpr std::uint32_t kErrNotSupported = 0x1FFF;   // not offered by this interface version
inline constexpr std::uint32_t kErrEcho = 0x2000;           // reply does not echo, or bare reply of wrong length
inline constexpr std::uint32_t kErrTimeout = 0x2001;        // no reply in time / not ready within the attempts
inline constexpr std::uint32_t kErrTransfer = 0x2002;       // report not sent or fetched
inline constexpr std::uint32_t kErrMarker = 0x2003;         // 1.x block without 0x2ABF
inline constexpr std::uint32_t kErrNoHandle = 0x2FFF;       // no device bound
inline constexpr std::uint32_t kErrDeviceFailed = 0x3000;   // the dongle failed a polled command
inline constexpr std::uint32_t kErrTooManyWords = 0x3001;   // more than kMaxCommandWords
inline constexpr std::uint32_t kErrDisk = 0x6000;
inline constexpr std::uint32_t kErrDiskAccess = 0x6001;
inline constexpr std::uint32_t kErrNoDisk = 0x6FFF;
inline constexpr std::uint32_t kErrRejected = 0x7FFF;       // signature, block length or report ID
inline constexpr std::uint32_t kErrBadIndex = 0xE000;       // device index not below the count
inline constexpr std::uint32_t kErrNoList = 0xEFFF;         // the HID interfaces could not be listed
inline constexpr std::uint32_t kErrNoMemory = 0xFFFF;

// The module takes at most this many words in one command.
inline constexpr std::uint16_t kMaxCommandWords = 12;

inline constexpr std::size_t kSectorSize = 512;     // serial-flash sector
inline constexpr std::size_t kPageSize = 64;        // EEPROM page
inline constexpr std::size_t kInfoTextSize = 32;    // GetDeviceInfo buffer
inline constexpr std::size_t kStateSize = 16;       // BTState on the wire

}  // namespace tw::dev

// A Bluetooth device address, in the byte order the dongle reports it.
using BDAddr = std::array<std::uint8_t, 6>;

// Bit 9 of a key word: an ordinary key usage or a modifier mask.
enum KeyTypeEnum : std::uint16_t { KEY_TYPE_KEY = 0, KEY_TYPE_MODIFIER = 1 };

// The module's 16-byte state record, decoded from its little-endian wire form.
struct BTState {
    std::uint16_t wBcmStat = 0;    // bits 15-14 binary 10 while running; 11 and 10 a failed start; 1-0 connection
    std::uint16_t wLedStat = 0;    // client lamps: bit 0 Num, 1 Caps, 2 Scroll; bit 7 when valid
    std::uint16_t wPairCount = 0;  // clients paired in the module
    std::array<std::uint8_t, tw::dev::kStateSize> raw{};  // the record as received

    static BTState fromBytes(const std::array<std::uint8_t, tw::dev::kStateSize>& bytes) {
        BTState s;
        s.raw = bytes;
        s.wBcmStat = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        s.wLedStat = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
        s.wPairCount = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
        return s;
    }
};
