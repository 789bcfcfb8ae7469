#include "platform/sys/RealClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace tw::sys {
namespace {

using namespace std::chrono_literals;

// A few milliseconds of real time: enough to see that the clock really waits.
TEST(RealClockTest, SleepsAtLeastTheTimeAsked) {
    RealClock clock;
    const auto before = std::chrono::steady_clock::now();
    clock.sleepFor(2ms);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 2ms);

    const auto deadline = clock.now() + 1ms;
    clock.sleepUntil(deadline);
    EXPECT_GE(clock.now(), deadline);

    clock.sleepFor(-1s);  // returns at once
    clock.sleepUntil(deadline - 1h);
}

TEST(RealClockTest, TickFollowsTheMonotonicClock) {
    RealClock clock;
    const std::uint32_t before = clock.tickCount();
    clock.waitNextTick();
    EXPECT_NE(clock.tickCount(), before);

    const std::uint32_t tickBefore = clock.tickCount();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
    const std::uint32_t tickAfter = clock.tickCount();
    EXPECT_LE(tickBefore, static_cast<std::uint32_t>(ms.count()));
    EXPECT_GE(tickAfter, static_cast<std::uint32_t>(ms.count()));
}

TEST(RealClockTest, WaiterEndsAtItsDeadlineOrAtAWake) {
    RealClock clock;
    auto waiter = clock.createWaiter();

    const auto deadline = clock.now() + 2ms;
    EXPECT_FALSE(waiter->waitUntil(deadline));
    EXPECT_GE(clock.now(), deadline);

    waiter->wake();
    EXPECT_TRUE(waiter->waitUntil(clock.now() + 1h));

    std::thread thread([&] { EXPECT_TRUE(waiter->waitUntil(IClock::TimePoint::max())); });
    waiter->wake();
    thread.join();
}

}  // namespace
}  // namespace tw::sys
