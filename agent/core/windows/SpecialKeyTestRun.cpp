#include "agent/core/windows/SpecialKeyTestRun.h"

#include "lib/device/HIDTrans.h"
#include "platform/msg/MessageRuntime.h"

namespace {

// The diagnostics window always talks to the first dongle.
constexpr std::uint16_t kDongle = 0;

}  // namespace

SpecialKeyTestRun::SpecialKeyTestRun(tw::msg::MessageRuntime& runtime, tw::msg::QueueId owner,
                                     CHIDTrans& trans, Kind kind)
    : m_runtime(runtime),
      m_owner(owner),
      m_trans(trans),
      m_kind(kind),
      m_waiter(runtime.clock().createWaiter()) {}

SpecialKeyTestRun::~SpecialKeyTestRun() {
    Stop();
}

void SpecialKeyTestRun::Start(int first, int last, std::uint16_t modifiers,
                              tw::sys::IClock::Duration interval) {
    Stop();
    m_stop.store(false, std::memory_order_release);
    m_running.store(true, std::memory_order_release);
    m_thread = std::thread([=, this] { Run(first, last, modifiers, interval); });
}

void SpecialKeyTestRun::Stop() {
    if (!m_thread.joinable()) return;
    m_stop.store(true, std::memory_order_release);
    m_waiter->wake();
    m_thread.join();
    m_running.store(false, std::memory_order_release);
}

void SpecialKeyTestRun::Run(int first, int last, std::uint16_t modifiers,
                            tw::sys::IClock::Duration interval) {
    tw::sys::IClock& clock = m_runtime.clock();
    tw::sys::IClock::TimePoint next = clock.now();
    for (int value = first; value <= last; ++value) {
        if (value > first) {
            next += interval;
            while (!m_stop.load(std::memory_order_acquire) && clock.now() < next) m_waiter->waitUntil(next);
        }
        if (m_stop.load(std::memory_order_acquire)) return;
        const auto code = static_cast<std::uint8_t>(value);
        if (m_kind == Kind::SpecialKeys) {
            m_trans.Device_FakeSpecialKey(kDongle, code);
        } else {
            m_trans.Device_FakeKey(kDongle, modifiers, code);
        }
        m_runtime.post(m_owner, UM_TEST_SENT, static_cast<std::uintptr_t>(m_kind), value);
    }
    m_running.store(false, std::memory_order_release);
    m_runtime.post(m_owner, UM_TEST_ENDED, static_cast<std::uintptr_t>(m_kind));
}
