#pragma once

#include <chrono>
#include <cstdint>

namespace tw::sys {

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
};

}  // namespace tw::sys

namespace tw::sys {

// The clock every long-lived service of this process waits on: the real monotonic clock unless a test
// installs another. Installing null brings the real clock back.
IClock& processClock();
void setProcessClock(IClock* clock);

}  // namespace tw::sys
