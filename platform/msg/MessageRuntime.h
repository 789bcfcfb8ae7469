#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "platform/msg/Message.h"
#include "platform/sys/IClock.h"

namespace tw::msg {

// Thread and window message queues with the window system's posting rules: a thread loops on its own
// queue with get(), other threads and the hook library post to it, and timers deliver WM_TIMER to it.
// A window is simply a queue of its own that its thread loops on.
//
// Delivery order, as in the window system: posted messages in the order they were posted, then the quit
// request, then due timers. A filter (min, max, inclusive; 0, 0 for every message) selects by number;
// the quit request passes every filter. Timer messages are made when taken, so a test on a FakeClock
// advances time and finds them at once.
//
// Threads: createQueue, destroyQueue, post, postQuit, setTimer and killTimer are safe from any thread.
// post never waits for the receiver: it holds the id table's read lock and the queue's lock for a few
// instructions, and allocates only when the queue has to grow. A get() that waits with a filter is not
// woken by a post its filter keeps out. get() is for the one thread that owns the
// queue; peek() from that thread too when it removes. A get() blocked on a queue that another thread
// destroys returns false.
class MessageRuntime {
public:
    using Duration = sys::IClock::Duration;
    using TimePoint = sys::IClock::TimePoint;

    // A queue holds at most this many posted messages; further posts fail until it is drained, so a
    // stalled receiver cannot make a sender use up memory.
    static constexpr std::size_t kMaxPosted = 10000;

    // Waits and timers follow this clock, which must outlive the runtime.
    explicit MessageRuntime(sys::IClock& clock);
    // No thread may be inside a call any more.
    ~MessageRuntime();
    MessageRuntime(const MessageRuntime&) = delete;
    MessageRuntime& operator=(const MessageRuntime&) = delete;

    // The process's runtime, made on first use on the process clock installed at that moment, and never
    // destroyed.
    static MessageRuntime& instance();

    sys::IClock& clock() const { return m_clock; }

    QueueId createQueue();
    // Drops the queue's messages and timers and wakes its get(); later posts fail. False when unknown.
    bool destroyQueue(QueueId id);

    // False when the queue is gone or full.
    bool post(QueueId id, std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Asks the queue's loop to end: get() then returns false with WM_QUIT and wParam = exitCode. A second
    // request before the first was taken replaces its exit code. False when the queue is gone.
    bool postQuit(QueueId id, int exitCode);

    // Waits for the next message within the filter and removes it. True for an ordinary message; false
    // for the quit request (msg holds WM_QUIT and the exit code) and for a queue that is unknown or is
    // destroyed meanwhile (msg holds WM_NULL).
    bool get(QueueId id, Message& msg, std::uint32_t min = 0, std::uint32_t max = 0);
    // Takes (remove) or only looks at the next message within the filter, without waiting. False when
    // there is none or the queue is unknown; the quit request comes as a message with WM_QUIT.
    bool peek(QueueId id, Message& msg, std::uint32_t min, std::uint32_t max, bool remove);

    // Delivers WM_TIMER with wParam = timerId to the queue every period until killed, or once when not
    // repeating. Setting a timer id again restarts it with the new period and kind. A repeating timer
    // keeps its phase (start + k × period), and periods that passed while nobody took its message make
    // one message, not a burst. False for an unknown queue or a period that is not positive.
    bool setTimer(QueueId id, std::uintptr_t timerId, Duration period, bool repeating = true);
    // Stops the timer; a WM_TIMER of it that was not taken yet is not delivered. False when unknown.
    bool killTimer(QueueId id, std::uintptr_t timerId);

    // For an owner that loops in another event loop (a toolkit's) instead of get(): a descriptor that
    // becomes readable after every post, quit request, new timer and the queue's destruction. The owner
    // reads its eight bytes to clear it, then peeks until nothing is left. Timers coming due do not make
    // it readable: the owner asks nextTimerDue() after draining and wakes itself then. Made on the first
    // call and closed when the queue is destroyed; -1 for an unknown queue or when none can be made.
    int wakeDescriptor(QueueId id);
    // The earliest deadline of the queue's timers; none without timers or for an unknown queue.
    std::optional<TimePoint> nextTimerDue(QueueId id) const;

private:
    struct Queue;

    std::shared_ptr<Queue> find(QueueId id) const;
    // Applies a change to a queue that is in the table and wakes its owner; false when the queue is
    // gone or the change refused. Never waits for the owner.
    template <typename Change>
    bool deliver(QueueId id, Change change);

    sys::IClock& m_clock;
    mutable std::shared_mutex m_tableMutex;
    std::unordered_map<QueueId, std::shared_ptr<Queue>> m_queues;
    QueueId m_lastId = kNoQueue;
};

}  // namespace tw::msg
