#include "platform/msg/MessageRuntime.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/msg/MessageRing.h"

namespace tw::msg {

struct MessageRuntime::Queue {
    struct Timer {
        std::uintptr_t id;
        Duration period;
        TimePoint due;
        bool repeating;
    };

    explicit Queue(sys::IClock& clock) : waiter(clock.createWaiter()) {}
    ~Queue() {
        if (const int fd = wakeFd.load(); fd >= 0) {
            ::close(fd);
        }
    }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Wakes the owner, whether it sleeps in get() or in an event loop of its own.
    void wake() {
        waiter->wake();
        if (const int fd = wakeFd.load(std::memory_order_acquire); fd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
        }
    }

    // Posted messages first, then the quit request, then the timer that has been due longest.
    bool take(QueueId self, std::uint32_t min, std::uint32_t max, bool remove, TimePoint now, Message& out) {
        if (posted.takeFirst(min, max, remove, out)) {
            return true;
        }
        if (quitRequested) {
            out = Message{self, WM_QUIT, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(exitCode)), 0};
            quitRequested = !remove;
            return true;
        }
        if (!passesFilter(WM_TIMER, min, max)) {
            return false;
        }
        auto due = std::min_element(timers.begin(), timers.end(),
                                    [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (due == timers.end() || due->due > now) {
            return false;
        }
        out = Message{self, WM_TIMER, due->id, 0};
        if (remove) {
            if (due->repeating) {
                // Keep the phase, and let every period that passed unseen count as this one message.
                due->due += ((now - due->due) / due->period + 1) * due->period;
            } else {
                timers.erase(due);
            }
        }
        return true;
    }

    TimePoint nextTimerDue(std::uint32_t min, std::uint32_t max) const {
        TimePoint next = TimePoint::max();
        if (passesFilter(WM_TIMER, min, max)) {
            for (const Timer& timer : timers) {
                next = std::min(next, timer.due);
            }
        }
        return next;
    }

    std::mutex mutex;
    MessageRing posted;
    std::vector<Timer> timers;
    bool quitRequested = false;
    int exitCode = 0;
    bool destroyed = false;
    // The owner's get() sleeps on it; posts, quit, new timers and destruction wake it.
    const std::unique_ptr<sys::IClockWaiter> waiter;
    // While the owner's get() waits with a filter, a post it would not take does not wake it.
    bool filtering = false;
    std::uint32_t filterMin = 0;
    std::uint32_t filterMax = 0;
    // The event descriptor of an owner that loops elsewhere; set once, under the mutex.
    std::atomic<int> wakeFd{-1};
};

MessageRuntime::MessageRuntime(sys::IClock& clock) : m_clock(clock) {}

MessageRuntime::~MessageRuntime() = default;

MessageRuntime& MessageRuntime::instance() {
    // Never destroyed: the hook library may still post while the process ends.
    static MessageRuntime* const runtime = new MessageRuntime(sys::processClock());
    return *runtime;
}

QueueId MessageRuntime::createQueue() {
    std::unique_lock table(m_tableMutex);
    do {
        ++m_lastId;
    } while (m_lastId == kNoQueue || m_queues.contains(m_lastId));
    m_queues.emplace(m_lastId, std::make_shared<Queue>(m_clock));
    return m_lastId;
}

bool MessageRuntime::destroyQueue(QueueId id) {
    std::shared_ptr<Queue> queue;
    {
        std::unique_lock table(m_tableMutex);
        auto it = m_queues.find(id);
        if (it == m_queues.end()) {
            return false;
        }
        queue = std::move(it->second);
        m_queues.erase(it);
    }
    {
        std::lock_guard lock(queue->mutex);
        queue->destroyed = true;
        queue->posted.clear();
        queue->timers.clear();
        queue->quitRequested = false;
    }
    queue->wake();
    return true;
}

bool MessageRuntime::post(QueueId id, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::shared_lock table(m_tableMutex);
    auto it = m_queues.find(id);
    if (it == m_queues.end()) {
        return false;
    }
    Queue& queue = *it->second;
    bool wake = true;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.posted.size() >= kMaxPosted) {
            return false;
        }
        queue.posted.push(Message{id, message, wParam, lParam});
        wake = !queue.filtering || passesFilter(message, queue.filterMin, queue.filterMax);
    }
    if (wake) {
        queue.wake();
    }
    return true;
}

bool MessageRuntime::postQuit(QueueId id, int exitCode) {
    return deliver(id, [&](Queue& queue) {
        queue.quitRequested = true;
        queue.exitCode = exitCode;
        return true;
    });
}

template <typename Change>
bool MessageRuntime::deliver(QueueId id, Change change) {
    // The read lock keeps the queue in the table, and so alive, without touching a reference count.
    std::shared_lock table(m_tableMutex);
    auto it = m_queues.find(id);
    if (it == m_queues.end()) {
        return false;
    }
    Queue& queue = *it->second;
    {
        std::lock_guard lock(queue.mutex);
        if (!change(queue)) {
            return false;
        }
    }
    queue.wake();
    return true;
}

bool MessageRuntime::get(QueueId id, Message& msg, std::uint32_t min, std::uint32_t max) {
    msg = Message{};
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return false;
    }
    for (;;) {
        TimePoint wakeAt;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->destroyed) {
                msg = Message{};
                return false;
            }
            queue->filtering = false;
            if (queue->take(id, min, max, true, m_clock.now(), msg)) {
                return msg.message != WM_QUIT;
            }
            wakeAt = queue->nextTimerDue(min, max);
            queue->filtering = min != 0 || max != 0;
            queue->filterMin = min;
            queue->filterMax = max;
        }
        queue->waiter->waitUntil(wakeAt);
    }
}

bool MessageRuntime::peek(QueueId id, Message& msg, std::uint32_t min, std::uint32_t max, bool remove) {
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return false;
    }
    std::lock_guard lock(queue->mutex);
    return !queue->destroyed && queue->take(id, min, max, remove, m_clock.now(), msg);
}

bool MessageRuntime::setTimer(QueueId id, std::uintptr_t timerId, Duration period, bool repeating) {
    if (period <= Duration::zero()) {
        return false;
    }
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return false;
    }
    {
        std::lock_guard lock(queue->mutex);
        if (queue->destroyed) {
            return false;
        }
        const Queue::Timer timer{timerId, period, m_clock.now() + period, repeating};
        auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                               [&](const Queue::Timer& t) { return t.id == timerId; });
        if (it != queue->timers.end()) {
            *it = timer;
        } else {
            queue->timers.push_back(timer);
        }
    }
    // A get() already asleep must learn the new deadline.
    queue->wake();
    return true;
}

bool MessageRuntime::killTimer(QueueId id, std::uintptr_t timerId) {
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return false;
    }
    std::lock_guard lock(queue->mutex);
    return std::erase_if(queue->timers, [&](const Queue::Timer& t) { return t.id == timerId; }) > 0;
}

int MessageRuntime::wakeDescriptor(QueueId id) {
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return -1;
    }
    std::lock_guard lock(queue->mutex);
    if (queue->destroyed) {
        return -1;
    }
    if (queue->wakeFd.load() < 0) {
        const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        queue->wakeFd.store(fd, std::memory_order_release);
        if (fd >= 0 && (queue->posted.size() > 0 || queue->quitRequested)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
        }
    }
    return queue->wakeFd.load();
}

std::optional<MessageRuntime::TimePoint> MessageRuntime::nextTimerDue(QueueId id) const {
    const std::shared_ptr<Queue> queue = find(id);
    if (!queue) {
        return std::nullopt;
    }
    std::lock_guard lock(queue->mutex);
    const TimePoint next = queue->nextTimerDue(0, 0);
    return next == TimePoint::max() ? std::nullopt : std::optional(next);
}

std::shared_ptr<MessageRuntime::Queue> MessageRuntime::find(QueueId id) const {
    std::shared_lock table(m_tableMutex);
    auto it = m_queues.find(id);
    return it == m_queues.end() ? nullptr : it->second;
}

}  // namespace tw::msg
