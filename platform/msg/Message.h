#pragma once

#include <cstdint>

#include "platform/msg/MessageIds.h"

namespace tw::msg {

// Names a thread's or a window's queue. One id space for both; 0 names none. Ids are not reused while
// the runtime lives, so a post to a queue that is gone fails instead of reaching a newer one.
using QueueId = std::uint32_t;
inline constexpr QueueId kNoQueue = 0;

// A posted message: the queue it was posted to, its number and its two parameters as the window system
// passes them (an unsigned and a signed pointer-sized word).
struct Message {
    QueueId queue = kNoQueue;
    std::uint32_t message = WM_NULL;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// The window system's message filter: numbers min to max inclusive; 0, 0 lets every message through.
constexpr bool passesFilter(std::uint32_t message, std::uint32_t min, std::uint32_t max) {
    return (min == 0 && max == 0) || (min <= message && message <= max);
}

}  // namespace tw::msg
