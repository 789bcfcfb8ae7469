#pragma once

#include <cstdint>

// The module command words forwarding sends to a dongle's client: each says a key, modifier, button or
// special key state, a wheel step, pointer motion, or the flush that lets go of everything.
namespace tw::words {

inline constexpr std::uint16_t kMotionX = 0x0000;  // | dx & 0x0FFF
inline constexpr std::uint16_t kMotionY = 0x1000;  // | dy & 0x0FFF
inline constexpr std::uint16_t kFlush = 0x2000;
inline constexpr std::uint16_t kKeyDown = 0x2400;  // | usage
inline constexpr std::uint16_t kKeyUp = 0x2500;
inline constexpr std::uint16_t kModifiersDown = 0x2600;  // | mask of the HID modifier byte
inline constexpr std::uint16_t kModifiersUp = 0x2700;
inline constexpr std::uint16_t kButtons = 0x2800;  // | buttons held (0x01 left, 0x02 right, 0x04 middle)
inline constexpr std::uint16_t kWheelBackward = 0x2900;
inline constexpr std::uint16_t kWheelForward = 0x2901;
inline constexpr std::uint16_t kSpecialDown = 0x2C00;  // | special-key code
inline constexpr std::uint16_t kSpecialUp = 0x2D00;
// In a key or special-key word: the release; in a key word: a modifier mask in place of a usage.
inline constexpr std::uint16_t kUp = 0x0100;
inline constexpr std::uint16_t kModifierType = 0x0200;

inline constexpr std::uint16_t kButtonLeft = 0x01;
inline constexpr std::uint16_t kButtonRight = 0x02;
inline constexpr std::uint16_t kButtonMiddle = 0x04;

}  // namespace tw::words
