#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "platform/msg/Message.h"

namespace tw::msg {
class MessageRuntime;
}

// A worker thread that loops on a message queue of its own until it is asked to quit: the forwarding
// session's thread and the hook thread. Its identifier is the queue's, which is what the hook library and the other
// threads post to.
//
// Threads: Start and Stop belong to the thread that made the object (the UI thread). The handler runs
// only on the worker thread, one message at a time, in the order posted.
class CAgentThread {
  public:
    using Handler = std::function<void(const tw::msg::Message&)>;
    // The numbers of the messages the thread takes next (min, max; 0, 0 for all): the others wait in the
    // queue, in their order, until the filter lets them through. Asked on the worker thread before each wait.
    using Filter = std::function<std::pair<std::uint32_t, std::uint32_t>()>;

    // The name is the thread's in the system's thread list (at most 15 characters).
    CAgentThread(tw::msg::MessageRuntime& runtime, const char* name) : m_runtime(runtime), m_name(name) {}
    ~CAgentThread();
    CAgentThread(const CAgentThread&) = delete;
    CAgentThread& operator=(const CAgentThread&) = delete;

    // False when the thread could not be made.
    bool Start(Handler handler, Filter filter = {});
    // Asks the loop to end and waits for it.
    void Stop();
    tw::msg::QueueId ThreadId() const { return m_queue; }

  private:
    tw::msg::MessageRuntime& m_runtime;
    const char* const m_name;
    tw::msg::QueueId m_queue = tw::msg::kNoQueue;
    std::thread m_thread;
};
