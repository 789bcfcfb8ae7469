#include "agent/core/CAgentThread.h"

#include <pthread.h>

#include <system_error>

#include "platform/msg/MessageRuntime.h"

CAgentThread::~CAgentThread() {
    Stop();
}

bool CAgentThread::Start(Handler handler, Filter filter) {
    if (m_thread.joinable()) {
        return false;
    }
    m_queue = m_runtime.createQueue();
    try {
        m_thread = std::thread([this, handler = std::move(handler), filter = std::move(filter)] {
            pthread_setname_np(pthread_self(), m_name);
            tw::msg::Message message;
            for (;;) {
                const auto [min, max] = filter ? filter() : std::pair<std::uint32_t, std::uint32_t>{0, 0};
                if (!m_runtime.get(m_queue, message, min, max)) break;
                handler(message);
            }
        });
    } catch (const std::system_error&) {
        m_runtime.destroyQueue(m_queue);
        m_queue = tw::msg::kNoQueue;
        return false;
    }
    return true;
}

void CAgentThread::Stop() {
    if (m_thread.joinable()) {
        m_runtime.postQuit(m_queue, 0);
        m_thread.join();
    }
    if (m_queue != tw::msg::kNoQueue) {
        m_runtime.destroyQueue(m_queue);
        m_queue = tw::msg::kNoQueue;
    }
}
