#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/msg/Message.h"
#include "platform/msg/MessageIds.h"
#include "platform/sys/IClock.h"

class CHIDTrans;
namespace tw::msg {
class MessageRuntime;
}

// One of the diagnostics window's automatic runs: a range of special-key codes, or of HID usages with
// modifiers held, sent to the first dongle one per interval on a thread of its own. What it sent and its
// end are posted to the window's queue.
//
// Threads: the window's thread starts and stops the run; the run's thread sends, waits on the clock and
// posts. Stop, and the destructor, end the wait at once and wait for the thread.
class SpecialKeyTestRun {
  public:
    enum class Kind : std::uintptr_t { SpecialKeys = 0, HidUsages = 1 };
    // wParam: the Kind; lParam: the code or usage just sent.
    static constexpr std::uint32_t UM_TEST_SENT = tw::msg::WM_USER + 110;
    // wParam: the Kind of a run that reached the end of its range.
    static constexpr std::uint32_t UM_TEST_ENDED = tw::msg::WM_USER + 111;

    SpecialKeyTestRun(tw::msg::MessageRuntime& runtime, tw::msg::QueueId owner, CHIDTrans& trans, Kind kind);
    ~SpecialKeyTestRun();
    SpecialKeyTestRun(const SpecialKeyTestRun&) = delete;
    SpecialKeyTestRun& operator=(const SpecialKeyTestRun&) = delete;

    // Sends first, first + 1, ... up to last, the first at once and then one per interval. `modifiers`
    // (hot-key flags) are held around each HID usage. A run already going is stopped first.
    void Start(int first, int last, std::uint16_t modifiers, tw::sys::IClock::Duration interval);
    void Stop();
    // Until it is stopped or has sent the end of its range.
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }

  private:
    void Run(int first, int last, std::uint16_t modifiers, tw::sys::IClock::Duration interval);

    tw::msg::MessageRuntime& m_runtime;
    tw::msg::QueueId m_owner;
    CHIDTrans& m_trans;
    const Kind m_kind;
    std::unique_ptr<tw::sys::IClockWaiter> m_waiter;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
