#include "agent/core/CWindowTimers.h"

#include "platform/msg/MessageRuntime.h"

CWindowTimers::CWindowTimers(tw::msg::MessageRuntime& runtime, tw::msg::QueueId window)
    : m_runtime(runtime), m_window(window) {}

std::uintptr_t CWindowTimers::Start(std::chrono::milliseconds delay, std::function<void()> handler) {
    const std::uintptr_t id = m_next++;
    m_handlers[id] = std::move(handler);
    m_runtime.setTimer(m_window, id, delay, false);
    return id;
}

void CWindowTimers::Kill(std::uintptr_t id) {
    if (m_handlers.erase(id) != 0) m_runtime.killTimer(m_window, id);
}

bool CWindowTimers::Fire(std::uintptr_t id) {
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return false;
    // The handler may start the next timer or end its window, which kills what it holds.
    const std::function<void()> handler = std::move(it->second);
    m_handlers.erase(it);
    handler();
    return true;
}
