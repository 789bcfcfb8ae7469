#pragma once

#include <QSocketNotifier>

#include "platform/msg/Message.h"

namespace tw::msg {
class MessageRuntime;
}

// Ctrl+C and a polite kill (SIGINT, SIGTERM) leave the agent the way its Quit does: they are turned into
// UM_QUIT for the main window. Block() must run in main before any thread is made, so that every thread
// leaves the signals to the descriptor this object reads.
class QuitOnSignal {
  public:
    static void Block();

    QuitOnSignal(tw::msg::MessageRuntime& runtime, tw::msg::QueueId window);
    ~QuitOnSignal();

  private:
    const int m_fd;
    QSocketNotifier m_notifier;
};
