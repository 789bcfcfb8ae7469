#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/sys/IClock.h"

namespace tw::sys {

// A waiter on the steady clock: the wait of every clock that runs in real time.
class SteadyClockWaiter final : public IClockWaiter {
public:
    bool waitUntil(IClock::TimePoint t) override;
    void wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wakeRaised;
    bool m_woken = false;
};

}  // namespace tw::sys
