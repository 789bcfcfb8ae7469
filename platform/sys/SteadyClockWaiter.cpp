#include "platform/sys/SteadyClockWaiter.h"

namespace tw::sys {

bool SteadyClockWaiter::waitUntil(IClock::TimePoint t) {
    std::unique_lock lock(m_mutex);
    auto woken = [this] { return m_woken; };
    if (t == IClock::TimePoint::max()) {
        // A deadline at the end of time overflows the conversion inside a timed wait.
        m_wakeRaised.wait(lock, woken);
    } else {
        // steady_clock is CLOCK_MONOTONIC here, so this is an absolute-deadline wait like
        // clock_nanosleep(TIMER_ABSTIME) that a wake can also end.
        m_wakeRaised.wait_until(lock, t, woken);
    }
    const bool result = m_woken;
    m_woken = false;
    return result;
}

void SteadyClockWaiter::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wakeRaised.notify_one();
}

}  // namespace tw::sys
