#pragma once

#include <functional>

namespace tw::sys {

// Tells a listener when the system is about to sleep and when it has woken up, from a thread of its own.
//
// Threads: start() and stop() belong to one controlling thread; suspendHandled() may come from any
// thread. The listener must not call stop().
class IPowerEvents {
  public:
    enum class Event { Suspend, Resume };
    using Listener = std::function<void(Event)>;

    virtual ~IPowerEvents() = default;

    // False when the system gives no power events (nothing is then watched).
    virtual bool start(Listener listener) = 0;
    virtual void stop() = 0;
    // The listener's owner has done what it must before sleep: the system need not wait for it longer.
    virtual void suspendHandled() = 0;
};

}  // namespace tw::sys
