#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/msg/MessageRuntime.h"
#include "platform/sys/FakeClock.h"

namespace tw::msg {
namespace {

using namespace std::chrono_literals;

class MessageTimerTest : public ::testing::Test {
protected:
    // The timer ids that are due now, in the order the queue gives them.
    std::vector<std::uintptr_t> dueTimers() {
        std::vector<std::uintptr_t> ids;
        Message msg;
        while (runtime.peek(queue, msg, WM_TIMER, WM_TIMER, true)) {
            EXPECT_EQ(msg.queue, queue);
            ids.push_back(msg.wParam);
        }
        return ids;
    }

    using Ids = std::vector<std::uintptr_t>;

    sys::FakeClock clock;
    MessageRuntime runtime{clock};
    QueueId queue = runtime.createQueue();
};

TEST_F(MessageTimerTest, OneShotFiresOnce) {
    ASSERT_TRUE(runtime.setTimer(queue, 7, 200ms, false));
    clock.advance(199ms);
    EXPECT_EQ(dueTimers(), Ids{});
    clock.advance(1ms);
    EXPECT_EQ(dueTimers(), Ids{7});
    clock.advance(1s);
    EXPECT_EQ(dueTimers(), Ids{});
    EXPECT_FALSE(runtime.killTimer(queue, 7));  // gone once fired
}

TEST_F(MessageTimerTest, RepeatingKeepsItsPhaseAndCoalescesMissedPeriods) {
    ASSERT_TRUE(runtime.setTimer(queue, 1, 100ms));
    clock.advance(100ms);
    EXPECT_EQ(dueTimers(), Ids{1});
    clock.advance(250ms);  // periods at 200 and 300 passed unseen: one message
    EXPECT_EQ(dueTimers(), Ids{1});
    clock.advance(49ms);  // 399: the next is still due at 400, not 450
    EXPECT_EQ(dueTimers(), Ids{});
    clock.advance(1ms);
    EXPECT_EQ(dueTimers(), Ids{1});
}

TEST_F(MessageTimerTest, LookingDoesNotConsumeAndKillDropsWhatIsDue) {
    ASSERT_TRUE(runtime.setTimer(queue, 2, 10ms));
    clock.advance(10ms);
    Message msg;
    ASSERT_TRUE(runtime.peek(queue, msg, 0, 0, false));
    ASSERT_TRUE(runtime.peek(queue, msg, 0, 0, false));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_TRUE(runtime.killTimer(queue, 2));
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, false));
    clock.advance(1s);
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, false));
}

TEST_F(MessageTimerTest, SettingAnIdAgainRestartsIt) {
    ASSERT_TRUE(runtime.setTimer(queue, 4, 100ms));
    clock.advance(90ms);
    ASSERT_TRUE(runtime.setTimer(queue, 4, 50ms, false));
    clock.advance(10ms);
    EXPECT_EQ(dueTimers(), Ids{});  // the old deadline is gone
    clock.advance(40ms);
    EXPECT_EQ(dueTimers(), Ids{4});
    clock.advance(50ms);
    EXPECT_EQ(dueTimers(), Ids{});  // now one-shot
}

TEST_F(MessageTimerTest, TimersComeAfterPostedMessagesAndOldestDueFirst) {
    ASSERT_TRUE(runtime.setTimer(queue, 8, 5ms, false));
    ASSERT_TRUE(runtime.setTimer(queue, 11, 3ms, false));
    clock.advance(5ms);
    ASSERT_TRUE(runtime.post(queue, WM_USER + 14, 0, 0));

    Message msg;
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_USER + 14);
    EXPECT_FALSE(runtime.peek(queue, msg, WM_USER, WM_APP, true));  // the filter leaves timers out
    EXPECT_EQ(dueTimers(), (Ids{11, 8}));
}

TEST_F(MessageTimerTest, RejectsAPeriodThatIsNotPositive) {
    EXPECT_FALSE(runtime.setTimer(queue, 1, 0ms));
    EXPECT_FALSE(runtime.setTimer(queue, 1, -5ms, false));
}

// A loop asleep in get() wakes when virtual time reaches the timer, also one set after it fell asleep.
TEST_F(MessageTimerTest, BlockedGetWakesForATimerSetLater) {
    Message msg;
    std::thread owner([&] { ASSERT_TRUE(runtime.get(queue, msg)); });
    ASSERT_TRUE(clock.awaitWaiters(1));
    const auto setAt = clock.now();
    ASSERT_TRUE(runtime.setTimer(queue, 6, 1000ms, false));
    ASSERT_TRUE(clock.awaitWaiters(1));  // asleep again, now with the timer's deadline
    clock.advance(1000ms);
    owner.join();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 6u);
    EXPECT_EQ(clock.now(), setAt + 1000ms);
}

}  // namespace
}  // namespace tw::msg
