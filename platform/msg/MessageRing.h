#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/msg/Message.h"

namespace tw::msg {

// The posted messages of one queue, oldest first: a ring that allocates only when it is full, so that
// posting in the steady state costs no allocation. Messages are taken from the front, or from the middle
// when a filter skips older ones. Not thread-safe: its queue's lock guards it.
class MessageRing {
public:
    explicit MessageRing(std::size_t initialCapacity = 16);

    std::size_t size() const { return m_count; }
    void push(const Message& message);
    // The oldest message that passes the filter, removed when asked; false when none passes.
    bool takeFirst(std::uint32_t min, std::uint32_t max, bool remove, Message& out);
    void clear();

private:
    Message& at(std::size_t index) { return m_slots[(m_head + index) % m_slots.size()]; }
    void grow();

    std::vector<Message> m_slots;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};

}  // namespace tw::msg
