#include "platform/msg/MessageRing.h"

#include <algorithm>

namespace tw::msg {

MessageRing::MessageRing(std::size_t initialCapacity) : m_slots(std::max<std::size_t>(initialCapacity, 1)) {}

void MessageRing::push(const Message& message) {
    if (m_count == m_slots.size()) {
        grow();
    }
    at(m_count) = message;
    ++m_count;
}

bool MessageRing::takeFirst(std::uint32_t min, std::uint32_t max, bool remove, Message& out) {
    for (std::size_t i = 0; i < m_count; ++i) {
        if (!passesFilter(at(i).message, min, max)) {
            continue;
        }
        out = at(i);
        if (remove) {
            // Close the gap from the front: taking the oldest message, the usual case, moves nothing.
            for (std::size_t j = i; j > 0; --j) {
                at(j) = at(j - 1);
            }
            m_head = (m_head + 1) % m_slots.size();
            --m_count;
        }
        return true;
    }
    return false;
}

void MessageRing::clear() {
    m_head = 0;
    m_count = 0;
}

void MessageRing::grow() {
    std::vector<Message> larger(m_slots.size() * 2);
    for (std::size_t i = 0; i < m_count; ++i) {
        larger[i] = at(i);
    }
    m_slots.swap(larger);
    m_head = 0;
}

}  // namespace tw::msg
