#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The special keys: the buttons a phone or tablet has and a PC keyboard lacks (power, home, media,
// volume, launchers). The dongle knows each by an 8-bit code and turns it into the client's consumer
// report. A dongle's special-key groups give the function keys F1 to F12 such codes.
namespace tw::keys {

inline constexpr int kFunctionKeys = 12;
// Codes 0 to 19 have names; the dongle takes other codes as they are.
inline constexpr int kNamedSpecialKeys = 20;
// A group byte that gives its function key no special key.
inline constexpr std::uint8_t kNoSpecialKey = 255;
// "Power+": sent as Power, and input then returns to the PC.
inline constexpr std::uint8_t kSpecialKeyPowerReturn = 19;
// Device function whose module names code 8 "Play/Pause"; the others say "Play".
inline constexpr std::uint32_t kPlayPauseDeviceFunction = 2;

// The name of a code as lists show it on a dongle of the given device function: empty for codes without
// a name (20 and above).
std::string_view specialKeyName(std::uint8_t code, std::uint32_t deviceFunction);

// What a group cell shows: the code in decimal, codes from 20 up as 0, nothing for kNoSpecialKey.
std::string specialKeyCellText(std::uint8_t code);

// The code the dongle receives for a group byte: Power+ goes as Power.
inline std::uint8_t specialKeyWireCode(std::uint8_t code) {
    return code == kSpecialKeyPowerReturn ? 0 : code;
}

// Whether a key's release gives input back to the PC.
inline bool specialKeyReturnsToPc(std::uint8_t code) {
    return code == kSpecialKeyPowerReturn;
}

}  // namespace tw::keys
