#pragma once

#include <cstdint>

// Numbers of the language library's texts that the agent's start-up, main window, connection tracking
// and hotkeys show.
namespace tw::agent::str {

inline constexpr std::uint32_t kAbout = 102;
inline constexpr std::uint32_t kProductName = 109;
inline constexpr std::uint32_t kSupportPage = 116;
inline constexpr std::uint32_t kAppTitle = 130;
inline constexpr std::uint32_t kHookLibraryFile = 400;
inline constexpr std::uint32_t kQuitQuestion = 406;
inline constexpr std::uint32_t kClosing = 436;
inline constexpr std::uint32_t kOpeningDongles = 500;
inline constexpr std::uint32_t kVersionMismatch = 502;
inline constexpr std::uint32_t kDongleAttached = 511;
inline constexpr std::uint32_t kDongleMissing = 512;
inline constexpr std::uint32_t kStateConnectable = 513;
inline constexpr std::uint32_t kStateDisconnected = 514;
inline constexpr std::uint32_t kStateConnected = 515;
inline constexpr std::uint32_t kStatePinEntered = 518;
inline constexpr std::uint32_t kStateUnknown = 519;
inline constexpr std::uint32_t kBalloonTitle = 520;
inline constexpr std::uint32_t kBalloonConnectable = 521;
inline constexpr std::uint32_t kBalloonDisconnected = 522;
inline constexpr std::uint32_t kBalloonConnected = 523;
inline constexpr std::uint32_t kKeyMapOn = 526;
inline constexpr std::uint32_t kKeyMapOff = 527;
inline constexpr std::uint32_t kNoDongle = 528;
inline constexpr std::uint32_t kForwardingStarted = 529;
inline constexpr std::uint32_t kForwardingStopped = 530;
inline constexpr std::uint32_t kPresenceBalloon = 542;
inline constexpr std::uint32_t kAbsenceBalloon = 543;
inline constexpr std::uint32_t kKeyMapLoadFailed = 546;
inline constexpr std::uint32_t kClientTableFull = 658;
inline constexpr std::uint32_t kNoticeClient = 671;
inline constexpr std::uint32_t kNoticeClientWithProduct = 672;
inline constexpr std::uint32_t kNoticeSwitching = 673;
inline constexpr std::uint32_t kHookLibraryFailed = 680;
inline constexpr std::uint32_t kTrayIconFailed = 681;
inline constexpr std::uint32_t kProgramVolumeRemoved = 700;
inline constexpr std::uint32_t kHotkeyRefused = 811;
inline constexpr std::uint32_t kClientUnreachable = 815;
inline constexpr std::uint32_t kPollingThreadFailed = 917;
inline constexpr std::uint32_t kModifiersHeld = 918;
inline constexpr std::uint32_t kSpecialKeyTestUnavailable = 923;

}  // namespace tw::agent::str
