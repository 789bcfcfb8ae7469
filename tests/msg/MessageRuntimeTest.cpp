#include "platform/msg/MessageRuntime.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/sys/FakeClock.h"

namespace tw::msg {
namespace {

class MessageRuntimeTest : public ::testing::Test {
protected:
    sys::FakeClock clock;
    MessageRuntime runtime{clock};
    QueueId queue = runtime.createQueue();
};

TEST_F(MessageRuntimeTest, QueuesHaveDistinctNonZeroIds) {
    const QueueId other = runtime.createQueue();
    EXPECT_NE(queue, kNoQueue);
    EXPECT_NE(other, kNoQueue);
    EXPECT_NE(other, queue);
}

TEST_F(MessageRuntimeTest, PostedMessagesArriveInOrderWithTheirParameters) {
    ASSERT_TRUE(runtime.post(queue, WM_APP + 18, 0x41, -1));
    ASSERT_TRUE(runtime.post(queue, WM_USER + 9, 1, 0));

    Message msg;
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.queue, queue);
    EXPECT_EQ(msg.message, WM_APP + 18);
    EXPECT_EQ(msg.wParam, 0x41u);
    EXPECT_EQ(msg.lParam, -1);
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_USER + 9);
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, false));
}

TEST_F(MessageRuntimeTest, NothingReachesAQueueThatIsGone) {
    ASSERT_TRUE(runtime.post(queue, WM_USER, 7, 0));
    ASSERT_TRUE(runtime.setTimer(queue, 1, std::chrono::milliseconds(10)));
    ASSERT_TRUE(runtime.destroyQueue(queue));

    Message msg;
    EXPECT_FALSE(runtime.post(queue, WM_USER, 0, 0));
    EXPECT_FALSE(runtime.postQuit(queue, 0));
    EXPECT_FALSE(runtime.setTimer(queue, 2, std::chrono::milliseconds(10)));
    EXPECT_FALSE(runtime.killTimer(queue, 1));
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, true));
    EXPECT_FALSE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_NULL);
    EXPECT_FALSE(runtime.destroyQueue(queue));
    EXPECT_FALSE(runtime.post(kNoQueue, WM_USER, 0, 0));

    // A new queue never takes over the old id.
    EXPECT_NE(runtime.createQueue(), queue);
}

TEST_F(MessageRuntimeTest, GetBlocksUntilAnotherThreadPosts) {
    Message msg;
    bool got = false;
    std::thread owner([&] { got = runtime.get(queue, msg); });

    ASSERT_TRUE(clock.awaitWaiters(1));  // the owner is asleep in get()
    ASSERT_TRUE(runtime.post(queue, WM_APP + 21, 10, 20));
    owner.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(msg.message, WM_APP + 21);
    EXPECT_EQ(msg.lParam, 20);
}

TEST_F(MessageRuntimeTest, DestroyingAQueueReleasesItsBlockedOwner) {
    Message msg;
    bool got = true;
    std::thread owner([&] { got = runtime.get(queue, msg); });

    ASSERT_TRUE(clock.awaitWaiters(1));
    ASSERT_TRUE(runtime.destroyQueue(queue));
    owner.join();
    EXPECT_FALSE(got);
    EXPECT_EQ(msg.message, WM_NULL);
}

TEST_F(MessageRuntimeTest, PeekFiltersByNumberAndRemovesOnlyWhenAsked) {
    const std::vector<std::uint32_t> posted{WM_USER + 9, WM_APP + 21, WM_APP + 22, WM_USER + 14};
    struct Case {
        std::uint32_t min, max;
        std::uint32_t expected;  // WM_NULL: nothing passes
    };
    const Case cases[] = {
        {0, 0, WM_USER + 9},                     // no filter: the oldest
        {WM_APP + 21, WM_APP + 22, WM_APP + 21}, // skips older messages outside the range
        {WM_APP + 22, WM_APP + 22, WM_APP + 22}, // a single number
        {WM_USER + 10, WM_USER + 20, WM_USER + 14},
        {WM_APP + 23, WM_APP + 30, WM_NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.min << ".." << c.max);
        const QueueId q = runtime.createQueue();
        for (std::uint32_t number : posted) {
            ASSERT_TRUE(runtime.post(q, number, number, 0));
        }

        Message msg;
        ASSERT_EQ(runtime.peek(q, msg, c.min, c.max, false), c.expected != WM_NULL);
        if (c.expected == WM_NULL) {
            continue;
        }
        EXPECT_EQ(msg.message, c.expected);
        ASSERT_TRUE(runtime.peek(q, msg, c.min, c.max, true));  // still there after the look
        EXPECT_EQ(msg.message, c.expected);

        // The rest stays in its order.
        std::vector<std::uint32_t> rest;
        while (runtime.peek(q, msg, 0, 0, true)) {
            rest.push_back(msg.message);
        }
        std::vector<std::uint32_t> expectedRest = posted;
        std::erase(expectedRest, c.expected);
        EXPECT_EQ(rest, expectedRest);
    }
}

// The parking wait: a filtered get takes only the numbers in range and leaves the others queued.
TEST_F(MessageRuntimeTest, FilteredGetWaitsPastMessagesOutsideItsRange) {
    std::vector<std::uint32_t> taken;
    std::thread owner([&] {
        Message msg;
        while (runtime.get(queue, msg, WM_APP + 21, WM_APP + 22)) {
            taken.push_back(msg.message);
            if (msg.message == WM_APP + 22) {
                break;
            }
        }
    });
    ASSERT_TRUE(runtime.post(queue, WM_APP + 19, 0, 0));
    ASSERT_TRUE(runtime.post(queue, WM_APP + 21, 0, 0));
    ASSERT_TRUE(runtime.post(queue, WM_USER + 8, 0, 0));
    ASSERT_TRUE(runtime.post(queue, WM_APP + 22, 0, 0));
    owner.join();
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{WM_APP + 21, WM_APP + 22}));

    Message msg;
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_APP + 19);
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_USER + 8);
}

TEST_F(MessageRuntimeTest, QuitComesAfterEarlierPostsAndPassesEveryFilter) {
    ASSERT_TRUE(runtime.post(queue, WM_USER + 20, 0, 0));
    ASSERT_TRUE(runtime.postQuit(queue, -18));

    Message msg;
    ASSERT_TRUE(runtime.peek(queue, msg, WM_APP, WM_APP + 100, false));  // filtered: the quit shows
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.message, WM_USER + 20);
    EXPECT_FALSE(runtime.get(queue, msg, WM_APP, WM_APP + 100));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(static_cast<int>(static_cast<std::intptr_t>(msg.wParam)), -18);
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, false));  // taken once only
}

TEST_F(MessageRuntimeTest, QuitEndsALoopBlockedInAnotherThread) {
    int messages = 0;
    Message last;
    std::thread owner([&] {
        while (runtime.get(queue, last)) {
            ++messages;
        }
    });
    ASSERT_TRUE(clock.awaitWaiters(1));
    ASSERT_TRUE(runtime.post(queue, WM_USER, 0, 0));
    ASSERT_TRUE(runtime.postQuit(queue, 3));
    owner.join();
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(last.message, WM_QUIT);
    EXPECT_EQ(last.wParam, 3u);
}

TEST_F(MessageRuntimeTest, AFullQueueRefusesPostsUntilDrained) {
    for (std::size_t i = 0; i < MessageRuntime::kMaxPosted; ++i) {
        ASSERT_TRUE(runtime.post(queue, WM_USER, i, 0));
    }
    EXPECT_FALSE(runtime.post(queue, WM_USER, 0, 0));

    Message msg;
    ASSERT_TRUE(runtime.get(queue, msg));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(runtime.post(queue, WM_USER, 0, 0));
}

TEST_F(MessageRuntimeTest, ManyThreadsPostingLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_TRUE(runtime.post(queue, WM_APP + t, static_cast<std::uintptr_t>(i), 0));
            }
        });
    }
    // Each sender's messages keep their own order.
    std::vector<std::uintptr_t> next(kThreads, 0);
    Message msg;
    for (int n = 0; n < kThreads * kEach; ++n) {
        ASSERT_TRUE(runtime.get(queue, msg));
        const auto sender = msg.message - WM_APP;
        ASSERT_LT(sender, static_cast<std::uint32_t>(kThreads));
        EXPECT_EQ(msg.wParam, next[sender]++);
    }
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_FALSE(runtime.peek(queue, msg, 0, 0, false));
}

// An owner in another event loop watches the descriptor, drains by peeking and sets its own wake-up for
// the next timer.
TEST_F(MessageRuntimeTest, WakeDescriptorSignalsPostsAndNewTimersButNotDeadlines) {
    const auto readable = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    };
    const auto clear = [](int fd) {
        std::uint64_t count = 0;
        return ::read(fd, &count, sizeof count) == sizeof count;
    };
    ASSERT_TRUE(runtime.post(queue, WM_USER, 1, 0));
    const int fd = runtime.wakeDescriptor(queue);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(runtime.wakeDescriptor(queue), fd);
    EXPECT_TRUE(readable(fd)) << "a message posted before the descriptor was made";
    ASSERT_TRUE(clear(fd));
    EXPECT_FALSE(readable(fd));

    EXPECT_FALSE(runtime.nextTimerDue(queue));
    ASSERT_TRUE(runtime.setTimer(queue, 7, std::chrono::milliseconds(500), false));
    EXPECT_TRUE(readable(fd));
    ASSERT_TRUE(clear(fd));
    EXPECT_EQ(runtime.nextTimerDue(queue), clock.now() + std::chrono::milliseconds(500));
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(readable(fd));

    Message msg;
    ASSERT_TRUE(runtime.peek(queue, msg, 0, 0, true));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(runtime.peek(queue, msg, 0, 0, true));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_FALSE(runtime.nextTimerDue(queue));

    ASSERT_TRUE(runtime.postQuit(queue, 3));
    EXPECT_TRUE(readable(fd));
    EXPECT_EQ(runtime.wakeDescriptor(kNoQueue), -1);
}

}  // namespace
}  // namespace tw::msg
