#include "platform/msg/MessageRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::msg {
namespace {

std::vector<std::uint32_t> drain(MessageRing& ring) {
    std::vector<std::uint32_t> numbers;
    Message msg;
    while (ring.takeFirst(0, 0, true, msg)) {
        numbers.push_back(msg.message);
    }
    return numbers;
}

// Taking from the middle and growing must keep the order also once the ring has wrapped around.
TEST(MessageRingTest, KeepsOrderAcrossWrapMiddleRemovalAndGrowth) {
    MessageRing ring(4);
    Message msg;
    for (std::uint32_t n : {1u, 2u, 3u}) {
        ring.push(Message{1, n, 0, 0});
    }
    ASSERT_TRUE(ring.takeFirst(0, 0, true, msg));
    EXPECT_EQ(msg.message, 1u);
    ring.push(Message{1, 4, 0, 0});
    ring.push(Message{1, 5, 0, 0});  // wraps to the first slot

    ASSERT_TRUE(ring.takeFirst(4, 4, true, msg));
    EXPECT_EQ(msg.message, 4u);
    ring.push(Message{1, 6, 0, 0});
    ring.push(Message{1, 7, 0, 0});  // full while wrapped: grows

    EXPECT_EQ(ring.size(), 5u);
    EXPECT_EQ(drain(ring), (std::vector<std::uint32_t>{2, 3, 5, 6, 7}));
    EXPECT_EQ(ring.size(), 0u);
}

}  // namespace
}  // namespace tw::msg
