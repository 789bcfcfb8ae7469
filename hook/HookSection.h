#pragma once

#include "platform/msg/Message.h"

#include <atomic>
#include <cstdint>

namespace tw::hook {

// The hook's state that the exports (owner's threads) and the procedures (observer thread) share. Each
// field is one word read and written without a lock; the pending dead key lives with the keyboard
// procedure, which alone touches it while hooks are installed.
struct HookSection {
    std::atomic<int> wheelKind{0};  // 0 none, 3 a system with its own wheel support
    std::atomic<msg::QueueId> ownerThread{msg::kNoQueue};
    std::atomic<msg::QueueId> agentWindow{msg::kNoQueue};
    std::atomic<bool> screenSaverWatch{false};
    std::atomic<bool> controlBracket{false};
    std::atomic<std::uint32_t> mode{0};
    std::atomic<std::uint32_t> sides{0};
    std::atomic<std::int32_t> band{0};
    std::atomic<std::int32_t> zoneLeft{0};
    std::atomic<std::int32_t> zoneTop{0};
    std::atomic<std::int32_t> zoneWidth{0};
    std::atomic<std::int32_t> zoneHeight{0};
};

}  // namespace tw::hook
