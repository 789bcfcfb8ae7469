#include "platform/sys/RealClock.h"

#include <cerrno>
#include <ctime>
#include <thread>

namespace tw::sys {

IClock::TimePoint RealClock::now() const { return std::chrono::steady_clock::now(); }

void RealClock::sleepFor(Duration d) {
    if (d > Duration::zero()) {
        sleepUntil(now() + d);
    }
}

void RealClock::sleepUntil(TimePoint t) {
    const auto sinceEpoch = t.time_since_epoch();
    if (sinceEpoch <= Duration::zero()) {
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds.count());
    deadline.tv_nsec = static_cast<long>((sinceEpoch - seconds).count());
    // steady_clock reads CLOCK_MONOTONIC, so its time points are this clock's absolute times.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

std::uint32_t RealClock::tickCount() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

void RealClock::waitNextTick() {
    const std::uint32_t start = tickCount();
    while (tickCount() == start) {
        std::this_thread::yield();
    }
}

}  // namespace tw::sys
