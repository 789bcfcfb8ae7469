#pragma once

#include <cstdint>

#include "hook/HookMessages.h"
#include "platform/input/IHotkeyRegistry.h"
#include "platform/msg/MessageIds.h"

// The messages the main window's queue carries. Their numbers are fixed: the worker threads, the views and
// the hook library post them.
namespace tw::agent {

using hook::WM_HOOK_BUTTON;
using hook::WM_HOOK_KEY;
using hook::WM_HOOK_MOTION;
using hook::WM_HOOK_WHEEL;
using input::WM_HOTKEY;
using msg::WM_APP;
using msg::WM_TIMER;
using msg::WM_USER;

// The window system's own messages that the main window handles.
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;     // wParam: command or control identifier
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;  // wParam: system-menu command
inline constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr std::uint32_t WM_DEVICECHANGE = 0x0219;

// WM_DEVICECHANGE wParam; the device itself is taken from the main window's device-event mailbox.
inline constexpr std::uintptr_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uintptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

// WM_POWERBROADCAST wParam.
inline constexpr std::uintptr_t PBT_APMSUSPEND = 4;
inline constexpr std::uintptr_t PBT_APMPOWERSTATUSCHANGE = 10;
inline constexpr std::uintptr_t PBT_APMRESUMEAUTOMATIC = 18;

// Private messages of the main window.
inline constexpr std::uint32_t UM_QUIT = WM_USER + 8;
inline constexpr std::uint32_t UM_SET_FORWARDING = WM_USER + 9;
inline constexpr std::uint32_t UM_TRAY_NOTIFY = WM_USER + 10;
inline constexpr std::uint32_t UM_CONN_STATE = WM_USER + 14;
inline constexpr std::uint32_t UM_PAIRING_STARTED = WM_USER + 15;
inline constexpr std::uint32_t UM_LED_STATE = WM_USER + 16;
inline constexpr std::uint32_t UM_NEW_CLIENT = WM_USER + 18;
inline constexpr std::uint32_t UM_CLIENT_SETUP = WM_USER + 19;
inline constexpr std::uint32_t UM_FORWARDING_UI = WM_USER + 20;
inline constexpr std::uint32_t UM_CLIENT_WINDOW_CLOSED = WM_USER + 23;
inline constexpr std::uint32_t UM_LOCK_WINDOW = WM_USER + 24;
inline constexpr std::uint32_t UM_MINIBAR = WM_USER + 25;
inline constexpr std::uint32_t UM_MINIBAR_UPDATE = WM_USER + 26;
// The lock-state thread has new labels for its window.
inline constexpr std::uint32_t UM_LOCK_LABELS = WM_USER + 29;
inline constexpr std::uint32_t UM_SHOW_SPLASH = WM_USER + 27;
inline constexpr std::uint32_t UM_SEND_CLIPBOARD = WM_USER + 28;
// A chat line has been typed (or its typing stopped).
inline constexpr std::uint32_t UM_CHAT_LINE_SENT = WM_USER + 40;
// The forwarding session has something to tell the user, now that input is on the PC (wParam: what).
inline constexpr std::uint32_t UM_SESSION_NOTICE = WM_USER + 41;
// A client just paired has connected to the dongle in wParam: its entry is to be made.
inline constexpr std::uint32_t UM_PAIRING_SYNC = WM_USER + 42;

// UM_CONN_STATE lParam: the state in bits 0..7, and this bit when its handling failed.
inline constexpr std::intptr_t kConnStateFailed = 0x100;

// UM_SHOW_SPLASH wParam: the notice's kind.
inline constexpr std::uintptr_t kSplashClient = 0;
inline constexpr std::uintptr_t kSplashClientWithProduct = 1;
inline constexpr std::uintptr_t kSplashSwitching = 2;
inline constexpr std::uintptr_t kSplashClose = 4;

}  // namespace tw::agent
