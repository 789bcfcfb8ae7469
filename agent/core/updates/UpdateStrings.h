#pragma once

#include <cstdint>

// Numbers of the language library's texts that the update dialog and the link window show.
namespace tw::agent::str {

inline constexpr std::uint32_t kTickerAbout = 419;
inline constexpr std::uint32_t kTickerSupport = 424;
inline constexpr std::uint32_t kUpdateCancelQuestion = 615;
inline constexpr std::uint32_t kUpdateDownloading = 616;
inline constexpr std::uint32_t kUpdateStarting = 617;
inline constexpr std::uint32_t kUpdateFailed = 618;
inline constexpr std::uint32_t kUpdateChecking = 624;
inline constexpr std::uint32_t kUpdateFound = 625;
inline constexpr std::uint32_t kUpdateButton = 626;
inline constexpr std::uint32_t kUpdateLatest = 627;
inline constexpr std::uint32_t kUpdateUnreachable = 628;
inline constexpr std::uint32_t kUpdateServerOverride = 925;
inline constexpr std::uint32_t kFirstTickerLink = 950;
inline constexpr std::uint32_t kLastTickerLink = 999;

}  // namespace tw::agent::str
