#include "platform/sys/FakeClock.h"

#include <algorithm>

namespace tw::sys {

// Lives on the clock's mutex and condition, so moving time and waking are seen by every waiter without a
// lost notification.
class FakeClock::Waiter final : public IClockWaiter {
public:
    explicit Waiter(FakeClock& clock) : m_clock(clock) {
        std::lock_guard lock(m_clock.m_mutex);
        m_clock.m_waiters.push_back(this);
    }

    ~Waiter() override {
        std::lock_guard lock(m_clock.m_mutex);
        std::erase(m_clock.m_waiters, this);
    }

    bool waitUntil(TimePoint t) override {
        std::unique_lock lock(m_clock.m_mutex);
        m_deadline = t;
        m_waiting = true;
        m_clock.m_changed.notify_all();
        m_clock.m_changed.wait(lock, [&] { return m_woken || m_clock.m_now >= t; });
        m_waiting = false;
        const bool woken = m_woken;
        m_woken = false;
        return woken;
    }

    void wake() override {
        std::lock_guard lock(m_clock.m_mutex);
        m_woken = true;
        m_clock.m_changed.notify_all();
    }

    bool settled() const { return m_waiting && !m_woken && m_deadline > m_clock.m_now; }

private:
    FakeClock& m_clock;
    TimePoint m_deadline{};
    bool m_waiting = false;
    bool m_woken = false;
};

FakeClock::FakeClock(TimePoint start) : m_now(start) {}

IClock::TimePoint FakeClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void FakeClock::sleepFor(Duration d) { advance(d); }

void FakeClock::sleepUntil(TimePoint t) { moveTo(t); }

std::uint32_t FakeClock::tickCount() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

void FakeClock::waitNextTick() { advance(std::chrono::milliseconds(1)); }

std::unique_ptr<IClockWaiter> FakeClock::createWaiter() { return std::make_unique<Waiter>(*this); }

void FakeClock::advance(Duration d) {
    if (d > Duration::zero()) {
        std::lock_guard lock(m_mutex);
        m_now += d;
        m_changed.notify_all();
    }
}

void FakeClock::moveTo(TimePoint t) {
    std::lock_guard lock(m_mutex);
    if (t > m_now) {
        m_now = t;
        m_changed.notify_all();
    }
}

bool FakeClock::awaitWaiters(std::size_t count, std::chrono::milliseconds patience) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, patience, [&] { return settledWaiters() >= count; });
}

std::size_t FakeClock::settledWaiters() const {
    return static_cast<std::size_t>(
        std::count_if(m_waiters.begin(), m_waiters.end(), [](const Waiter* w) { return w->settled(); }));
}

}  // namespace tw::sys
