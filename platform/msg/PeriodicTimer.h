#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/sys/IClock.h"

namespace tw::msg {

// Calls a function on a thread of its own at start + k × period (k = 1, 2, ...): the periodic timer
// that drains accumulated pointer motion. Deadlines are absolute, so a slow call does not shift the
// later ones; deadlines that passed during a call are skipped, not made up in a burst. On the real clock
// the thread sleeps to each deadline on CLOCK_MONOTONIC; on a FakeClock it follows virtual time.
//
// Threads: start() and stop() belong to one controlling thread and must not be called from the callback.
// The callback runs only on the timer's thread, one call at a time; whatever it shares with other
// threads it guards itself. stop() returns once the call in progress has finished and the thread has
// ended; the destructor stops.
class PeriodicTimer {
public:
    using Duration = sys::IClock::Duration;
    using Callback = std::function<void()>;

    // The clock must outlive the timer.
    explicit PeriodicTimer(sys::IClock& clock);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // False when already running, when the period is not positive or the callback is empty.
    bool start(Duration period, Callback callback);
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    void run(sys::IClock::TimePoint start, Duration period);

    sys::IClock& m_clock;
    std::unique_ptr<sys::IClockWaiter> m_waiter;
    Callback m_callback;
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

}  // namespace tw::msg
