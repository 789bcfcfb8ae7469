#pragma once

#include <cstdint>

#include "platform/msg/MessageIds.h"

// What the update worker posts to the update dialog's queue.
namespace tw::update {

// The check ended: wParam is CheckVersion's result.
inline constexpr std::uint32_t UM_UPDATE_CHECKED = tw::msg::WM_USER + 100;
// wParam: the download's progress, 0 to 100.
inline constexpr std::uint32_t UM_UPDATE_PROGRESS = tw::msg::WM_USER + 101;
// The download ended: wParam is DownloadRelease's result.
inline constexpr std::uint32_t UM_UPDATE_DOWNLOADED = tw::msg::WM_USER + 102;

}  // namespace tw::update
