#pragma once

#include <cstdint>

// Identifiers of the agent's windows, controls, commands and timers. The views carry the control
// identifiers as their widgets' object names, so tests find them.
namespace tw::agent {

// Windows and menus.
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDR_TRAY_MENU_JAPANESE = 159;
inline constexpr int IDR_TRAY_MENU_ENGLISH = 169;
inline constexpr int IDI_APP = 128;

// Labels of the main window.
inline constexpr int IDC_HOTKEY_LABEL = 1047;    // the dongle's own hotkey text
inline constexpr int IDC_PRESENCE_LABEL = 1048;  // dongle attached or not
inline constexpr int IDC_STATUS_LABEL = 1049;    // connection state
inline constexpr int IDC_KEYMAP_LABEL = 1050;    // key map on or off
inline constexpr int IDC_CLIENT1_LABEL = 1083;   // the four client names
inline constexpr int IDC_CLIENT2_LABEL = 1081;
inline constexpr int IDC_CLIENT3_LABEL = 1084;
inline constexpr int IDC_CLIENT4_LABEL = 1085;
inline constexpr int IDC_HIDDEN_ON_START = 1096;

// Buttons of the main window.
inline constexpr int IDC_CLOSE_BUTTON = 1027;
inline constexpr int IDC_CONNECT_BUTTON = 1031;
inline constexpr int IDC_SETTINGS_BUTTON = 1036;
inline constexpr int IDC_SPECIAL_KEY_BUTTON = 1078;

// Commands of the tray menus and the system menu.
inline constexpr int IDM_ABOUT = 16;
inline constexpr int ID_TRAY_OPEN = 32773;
inline constexpr int ID_TRAY_PASTE = 32775;
inline constexpr int ID_TRAY_SETTINGS = 32777;
inline constexpr int ID_TRAY_TEST = 32779;
inline constexpr int ID_APP_EXIT = 57665;

// Timers of the main window.
inline constexpr std::uintptr_t kTimerShowWindow = 1;
inline constexpr std::uintptr_t kTimerLeave = 4;
inline constexpr std::uintptr_t kTimerPairingProgress = 6;
inline constexpr std::uintptr_t kTimerInitialJob = 7;
inline constexpr std::uintptr_t kTimerBalloon = 10;
inline constexpr std::uintptr_t kTimerReopen = 11;
// Not a timer of the window system's agent: the tray icon's next attempt while no tray is there yet.
inline constexpr std::uintptr_t kTimerTrayRetry = 12;

}  // namespace tw::agent
