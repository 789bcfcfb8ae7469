#include "platform/msg/PeriodicTimer.h"

namespace tw::msg {

PeriodicTimer::PeriodicTimer(sys::IClock& clock) : m_clock(clock), m_waiter(clock.createWaiter()) {}

PeriodicTimer::~PeriodicTimer() { stop(); }

bool PeriodicTimer::start(Duration period, Callback callback) {
    if (running() || period <= Duration::zero() || !callback) {
        return false;
    }
    m_callback = std::move(callback);
    m_stopRequested.store(false);
    m_thread = std::thread(&PeriodicTimer::run, this, m_clock.now(), period);
    return true;
}

void PeriodicTimer::stop() {
    if (!running()) {
        return;
    }
    m_stopRequested.store(true);
    m_waiter->wake();
    m_thread.join();
    m_callback = nullptr;
}

void PeriodicTimer::run(sys::IClock::TimePoint start, Duration period) {
    sys::IClock::TimePoint deadline = start + period;
    for (;;) {
        m_waiter->waitUntil(deadline);
        if (m_stopRequested.load()) {
            return;
        }
        if (m_clock.now() < deadline) {
            continue;  // a wake left over from an earlier stop
        }
        m_callback();
        deadline += period;
        const sys::IClock::TimePoint now = m_clock.now();
        if (deadline < now) {
            // Skip what passed during the call; a deadline that falls exactly on now still runs.
            deadline += ((now - deadline + period - Duration(1)) / period) * period;
        }
    }
}

}  // namespace tw::msg
