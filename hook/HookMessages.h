#pragma once

#include "platform/msg/MessageIds.h"

#include <cstdint>

// What the hook library posts and what its callers pass to it.
namespace tw::hook {

inline constexpr std::uint32_t WM_HOOK_KEY = msg::WM_APP + 0x12;
inline constexpr std::uint32_t WM_HOOK_BUTTON = msg::WM_APP + 0x13;
inline constexpr std::uint32_t WM_HOOK_WHEEL = msg::WM_APP + 0x14;
inline constexpr std::uint32_t WM_HOOK_MOTION = msg::WM_APP + 0x15;
inline constexpr std::uint32_t WM_HOOK_SCREENSAVE = msg::WM_APP + 0x18;

// WM_HOOK_KEY wParam: virtual key in bits 0..7, character in bits 8..15, and this bit when Ctrl+Alt had
// to be ignored to obtain the character.
inline constexpr std::uint32_t kKeyCtrlAltIgnored = 0x10000;

// Keyboard lParam: repeat count 1 in bits 0..15, scan code in bits 16..23, and these flags.
inline constexpr std::uint32_t kKeyExtended = 1u << 24;
inline constexpr std::uint32_t kKeyAltDown = 1u << 29;
inline constexpr std::uint32_t kKeyReleased = 1u << 31;

// setMode bits.
inline constexpr std::uint32_t kModeEdgeDetection = 0x1;
inline constexpr std::uint32_t kModeKeyboardCapture = 0x2;
inline constexpr std::uint32_t kModeMouseCapture = 0x4;

// setSides bits.
inline constexpr std::uint32_t kSideLeft = 0x2;
inline constexpr std::uint32_t kSideRight = 0x4;
inline constexpr std::uint32_t kSideTop = 0x8;
inline constexpr std::uint32_t kSideBottom = 0x10;

// Mouse message numbers carried in WM_HOOK_BUTTON's wParam; extended buttons carry 1 (first) or 2
// (second) in lParam.
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr std::uint32_t WM_XBUTTONUP = 0x020C;

}  // namespace tw::hook
