#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/msg/Message.h"

namespace tw::msg {
class MessageRuntime;
}

// The timers of the windows the main window opens (a balloon's delay, a guided tour, a countdown). The
// window system gives each window timers of its own; here the windows' logic has no queue, so they are
// one-shot timers of the main window's queue with identifiers from kFirst on, and the main window hands
// each one that comes due back here.
//
// Threads: the UI thread only.
class CWindowTimers {
  public:
    static constexpr std::uintptr_t kFirst = 100;

    CWindowTimers(tw::msg::MessageRuntime& runtime, tw::msg::QueueId window);

    // `handler` runs once, `delay` from now, unless the timer is killed first. The identifier to kill it.
    std::uintptr_t Start(std::chrono::milliseconds delay, std::function<void()> handler);
    void Kill(std::uintptr_t id);
    // Runs the handler of a timer of the main window that came due; false when it is not one of these.
    bool Fire(std::uintptr_t id);

  private:
    tw::msg::MessageRuntime& m_runtime;
    const tw::msg::QueueId m_window;
    std::uintptr_t m_next = kFirst;
    std::map<std::uintptr_t, std::function<void()>> m_handlers;
};
