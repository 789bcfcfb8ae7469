#include "platform/sys/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tw::sys {
namespace {

using namespace std::chrono_literals;

TEST(FakeClockTest, TimeMovesOnlyWhenAdvancedOrSleptOn) {
    FakeClock clock;
    const auto start = clock.now();
    EXPECT_NE(start.time_since_epoch(), IClock::Duration::zero());
    EXPECT_EQ(clock.now(), start);

    clock.advance(250ms);
    EXPECT_EQ(clock.now(), start + 250ms);
    clock.advance(-5ms);
    EXPECT_EQ(clock.now(), start + 250ms);

    clock.sleepFor(3s);
    EXPECT_EQ(clock.now(), start + 3250ms);
    clock.sleepUntil(start + 4s);
    EXPECT_EQ(clock.now(), start + 4s);
    clock.sleepUntil(start);  // the past: no step back
    EXPECT_EQ(clock.now(), start + 4s);
}

TEST(FakeClockTest, TickCountsMillisecondsAndWrapsAt32Bits) {
    FakeClock clock(IClock::TimePoint(std::chrono::milliseconds(0xFFFFFFFEull)));
    EXPECT_EQ(clock.tickCount(), 0xFFFFFFFEu);
    clock.waitNextTick();
    EXPECT_EQ(clock.tickCount(), 0xFFFFFFFFu);
    clock.waitNextTick();
    EXPECT_EQ(clock.tickCount(), 0u);
    clock.advance(999us);
    EXPECT_EQ(clock.tickCount(), 0u);
}

TEST(FakeClockTest, WaiterBlocksUntilVirtualTimeReachesItsDeadline) {
    FakeClock clock;
    auto waiter = clock.createWaiter();
    const auto deadline = clock.now() + 100ms;
    std::atomic<bool> done{false};
    bool woken = true;
    std::thread thread([&] {
        woken = waiter->waitUntil(deadline);
        done = true;
    });

    ASSERT_TRUE(clock.awaitWaiters(1));
    clock.advance(99ms);
    ASSERT_TRUE(clock.awaitWaiters(1));  // still settled in its wait
    EXPECT_FALSE(done);
    clock.advance(1ms);
    thread.join();
    EXPECT_FALSE(woken);
    EXPECT_EQ(clock.now(), deadline);
}

TEST(FakeClockTest, WakeEndsAWaitAndIsNeverLost) {
    FakeClock clock;
    auto waiter = clock.createWaiter();

    // Raised before the wait: the wait returns at once, and the wake is used up.
    waiter->wake();
    EXPECT_TRUE(waiter->waitUntil(IClock::TimePoint::max()));
    EXPECT_FALSE(waiter->waitUntil(clock.now()));

    // Raised from another thread while waiting with no deadline.
    std::thread thread([&] { EXPECT_TRUE(waiter->waitUntil(IClock::TimePoint::max())); });
    ASSERT_TRUE(clock.awaitWaiters(1));
    waiter->wake();
    thread.join();
}

TEST(FakeClockTest, AwaitWaitersGivesUpWhenNobodyWaits) {
    FakeClock clock;
    auto waiter = clock.createWaiter();
    EXPECT_FALSE(clock.awaitWaiters(1, 1ms));
}

}  // namespace
}  // namespace tw::sys
