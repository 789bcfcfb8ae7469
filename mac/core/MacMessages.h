#pragma once

#include <cstdint>

#include "platform/msg/MessageIds.h"

// What reaches the controller's queue from other threads, and its timers.
namespace tw::mac {

inline constexpr std::uint32_t UM_DONGLE_REMOVED = tw::msg::WM_USER + 40;  // the remembered dongle went away
inline constexpr std::uint32_t UM_TEXT_TYPED = tw::msg::WM_USER + 41;      // the text window's transfer ended

inline constexpr std::uintptr_t kTimerState = 1;        // the state watch, every 0.5 s
inline constexpr std::uintptr_t kTimerPairingPoll = 2;  // the connection wait after the PIN, every 50 ms
inline constexpr std::uintptr_t kTimerPairingDone = 3;  // the pause after a pairing connected

}  // namespace tw::mac
