#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/sys/IClock.h"

namespace tw::sys {

// Virtual time for tests. Time moves only when a test advances it or when code sleeps on it: a sleep
// returns at once and moves time to its end, so a 3-second timeout costs nothing. Waiters made by
// createWaiter() block until virtual time reaches their deadline, which is how timer threads and message
// queues follow this clock.
//
// Threads: every member is safe from any thread; one mutex guards the time and the waiters. The clock
// must outlive the waiters it made.
class FakeClock final : public IClock {
public:
    // Not zero, so that nothing comes to rely on time starting at zero.
    static constexpr TimePoint kDefaultStart{std::chrono::hours(1000) + std::chrono::milliseconds(7)};

    explicit FakeClock(TimePoint start = kDefaultStart);
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    TimePoint now() const override;
    void sleepFor(Duration d) override;
    void sleepUntil(TimePoint t) override;
    std::uint32_t tickCount() const override;
    // Moves time on by one millisecond, which changes the tick.
    void waitNextTick() override;
    std::unique_ptr<IClockWaiter> createWaiter() override;

    // Moves time on (a negative step is ignored) and releases the waits whose deadline has come.
    void advance(Duration d);

    // Blocks until at least `count` threads wait on this clock's waiters with a deadline still ahead and
    // no wake pending: the point where a timer thread has settled and the test may move time on. Gives
    // up after `patience` of real time and returns false, so a broken thread fails the test, not hangs it.
    bool awaitWaiters(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

private:
    class Waiter;

    void moveTo(TimePoint t);
    std::size_t settledWaiters() const;

    mutable std::mutex m_mutex;
    // Raised whenever time moves, a wake arrives or a wait begins; everyone re-checks.
    mutable std::condition_variable m_changed;
    TimePoint m_now;
    std::vector<Waiter*> m_waiters;
};

}  // namespace tw::sys
