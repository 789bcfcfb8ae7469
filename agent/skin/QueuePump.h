#pragma once

#include <QSocketNotifier>
#include <QTimer>

class IMessageWindow;
namespace tw::msg {
class MessageRuntime;
}
namespace tw::sys {
class IClock;
}

// Drains a window's queue on the Qt thread: its wake descriptor wakes the event loop when something is
// posted, and a timer wakes it when the queue's next timer comes due. Modal dialogs run nested event
// loops, so posted messages are still handled while one is open.
class QueuePump {
  public:
    QueuePump(IMessageWindow& window, tw::msg::MessageRuntime& runtime, tw::sys::IClock& clock);

    // Handles what is due now and sets the wake-up for the next timer.
    void drain();

  private:
    IMessageWindow& m_window;
    tw::sys::IClock& m_clock;
    const int m_fd;
    QSocketNotifier m_notifier;
    QTimer m_timer;
};
