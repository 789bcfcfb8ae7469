#pragma once

#include <cstdint>

namespace tw::msg {

// The message numbers of the window system that the runtime itself makes, and the bases from which
// programs number their private messages (WM_USER + n between threads of one program, WM_APP + n across
// modules).
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;

}  // namespace tw::msg
