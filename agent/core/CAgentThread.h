#pragma once

#include <functional>
#include <thread>

#include "platform/msg/Message.h"

namespace tw::msg {
class MessageRuntime;
}

// A worker thread that loops on a message queue of its own until it is asked to quit: the agent's event
// thread and hook thread. Its identifier is the queue's, which is what the hook library and the other
// threads post to.
//
// Threads: Start and Stop belong to the thread that made the object (the UI thread). The handler runs
// only on the worker thread, one message at a time, in the order posted.
class CAgentThread {
  public:
    using Handler = std::function<void(const tw::msg::Message&)>;

    explicit CAgentThread(tw::msg::MessageRuntime& runtime) : m_runtime(runtime) {}
    ~CAgentThread();
    CAgentThread(const CAgentThread&) = delete;
    CAgentThread& operator=(const CAgentThread&) = delete;

    // False when the thread could not be made.
    bool Start(Handler handler);
    // Asks the loop to end and waits for it.
    void Stop();
    tw::msg::QueueId ThreadId() const { return m_queue; }

  private:
    tw::msg::MessageRuntime& m_runtime;
    tw::msg::QueueId m_queue = tw::msg::kNoQueue;
    std::thread m_thread;
};
