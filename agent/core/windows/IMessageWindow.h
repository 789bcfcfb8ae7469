#pragma once

#include <optional>

#include "platform/msg/Message.h"
#include "platform/sys/IClock.h"

// A window of the core with a message queue of its own, which the toolkit's event loop drains: what was
// posted to it, then its timers as they come due. Modal windows are drained by nested loops, so a window
// keeps handling its queue while a box or another window it opened is up.
//
// Threads: every call comes from the UI thread.
class IMessageWindow {
  public:
    virtual ~IMessageWindow() = default;
    virtual tw::msg::QueueId Queue() const = 0;
    // Handles every message that is due.
    virtual void PumpMessages() = 0;
    // When the next timer comes due; the loop wakes itself then.
    virtual std::optional<tw::sys::IClock::TimePoint> NextTimerDue() const = 0;
};
