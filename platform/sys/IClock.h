#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace tw::sys {

class IClockWaiter;

// Every wait of the device library, the agent, the updater and the restore library goes through this
// port, so tests run the dongle's multi-second timeouts on virtual time. Implementations are safe to call
// from any thread.
class IClock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    virtual ~IClock() = default;

    // Monotonic time.
    virtual TimePoint now() const = 0;
    // Returns after at least the given time has passed (at once on a fake clock, which advances itself).
    virtual void sleepFor(Duration d) = 0;
    virtual void sleepUntil(TimePoint t) = 0;
    // The millisecond tick counter, wrapping at 2^32.
    virtual std::uint32_t tickCount() const = 0;
    // Busy-waits until the tick counter has changed once (the 1.x handshake's unit of patience).
    virtual void waitNextTick() = 0;

    // A wait that another thread can cut short: what a timer thread or a message queue sleeps on when it
    // must wake at a deadline or as soon as there is news. The default follows the steady clock, which
    // suits every clock that runs in real time; a clock with a time of its own returns waits on it.
    virtual std::unique_ptr<IClockWaiter> createWaiter();
};

// One thread waits at a time; wake() may be called from any thread. The clock must outlive its waiters.
class IClockWaiter {
public:
    virtual ~IClockWaiter() = default;

    // Blocks until the clock reaches t or a wake arrives (one raised before the call counts, so a wake is
    // never lost between a caller's check of its state and its wait). True when woken, and the wake is
    // consumed; false when the deadline came first. TimePoint::max() waits for a wake only. The caller
    // checks its own state again either way.
    virtual bool waitUntil(IClock::TimePoint t) = 0;
    virtual void wake() = 0;
};

}  // namespace tw::sys

namespace tw::sys {

// The clock every long-lived service of this process waits on: the real monotonic clock unless a test
// installs another. Installing null brings the real clock back.
IClock& processClock();
void setProcessClock(IClock* clock);

}  // namespace tw::sys
