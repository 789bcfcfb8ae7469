#include "platform/msg/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/FakeClock.h"
#include "platform/sys/RealClock.h"

namespace tw::msg {
namespace {

using namespace std::chrono_literals;
using Offsets = std::vector<sys::IClock::Duration>;

// Runs a timer on virtual time: each step moves time on once the timer thread has settled in its wait.
// `work(call)` is how long call number `call` (from 0) takes, in virtual time.
Offsets callTimes(std::initializer_list<std::chrono::milliseconds> steps,
                  std::function<sys::IClock::Duration(std::size_t)> work) {
    sys::FakeClock clock;
    PeriodicTimer timer(clock);
    const auto start = clock.now();
    Offsets offsets;
    EXPECT_TRUE(timer.start(8ms, [&] {
        offsets.push_back(clock.now() - start);
        clock.advance(work(offsets.size() - 1));
    }));
    for (auto step : steps) {
        EXPECT_TRUE(clock.awaitWaiters(1));
        clock.advance(step);
    }
    EXPECT_TRUE(clock.awaitWaiters(1));
    timer.stop();
    return offsets;
}

TEST(PeriodicTimerTest, SlowCallsDoNotShiftLaterDeadlines) {
    const Offsets offsets = callTimes({8ms, 5ms, 5ms, 5ms}, [](std::size_t) { return 3ms; });
    EXPECT_EQ(offsets, (Offsets{8ms, 16ms, 24ms, 32ms}));
}

TEST(PeriodicTimerTest, DeadlinesMissedDuringACallAreSkippedNotBunched) {
    // The first call takes until 28 ms: the deadlines at 16 and 24 are gone, the next is 32.
    const Offsets offsets = callTimes({8ms, 4ms, 8ms}, [](std::size_t call) { return call == 0 ? 20ms : 0ms; });
    EXPECT_EQ(offsets, (Offsets{8ms, 32ms, 40ms}));
}

TEST(PeriodicTimerTest, ACallEndingOnTheNextDeadlineStillHasIt) {
    const Offsets offsets = callTimes({8ms}, [](std::size_t call) { return call == 0 ? 8ms : 0ms; });
    EXPECT_EQ(offsets, (Offsets{8ms, 16ms}));
}

TEST(PeriodicTimerTest, StartRefusesBadArgumentsAndASecondStart) {
    sys::FakeClock clock;
    PeriodicTimer timer(clock);
    EXPECT_FALSE(timer.start(0ms, [] {}));
    EXPECT_FALSE(timer.start(8ms, nullptr));
    EXPECT_TRUE(timer.start(8ms, [] {}));
    EXPECT_FALSE(timer.start(8ms, [] {}));
    timer.stop();
    EXPECT_FALSE(timer.running());
    timer.stop();  // stopping twice is harmless
    EXPECT_TRUE(timer.start(8ms, [] {}));  // and it starts again
}

TEST(PeriodicTimerTest, StopWaitsForTheCallInProgress) {
    sys::FakeClock clock;
    PeriodicTimer timer(clock);
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    std::atomic<bool> finished{false};
    ASSERT_TRUE(timer.start(8ms, [&] {
        std::unique_lock lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        finished = true;
    }));
    ASSERT_TRUE(clock.awaitWaiters(1));
    clock.advance(8ms);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inside; });
    }

    bool finishedWhenStopped = false;
    std::thread stopper([&] {
        timer.stop();
        finishedWhenStopped = finished;
    });
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    stopper.join();
    EXPECT_TRUE(finishedWhenStopped);
}

// A short run on the real clock: every call comes at or after its own deadline, none early.
TEST(PeriodicTimerTest, RealClockCallsComeOnTheirDeadlines) {
    sys::RealClock clock;
    PeriodicTimer timer(clock);
    constexpr std::size_t kCalls = 5;
    constexpr auto kPeriod = 2ms;
    std::mutex mutex;
    std::condition_variable enough;
    std::vector<sys::IClock::TimePoint> times;
    const auto before = clock.now();
    ASSERT_TRUE(timer.start(kPeriod, [&] {
        std::lock_guard lock(mutex);
        times.push_back(clock.now());
        enough.notify_all();
    }));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(enough.wait_for(lock, 10s, [&] { return times.size() >= kCalls; }));
    }
    timer.stop();

    std::lock_guard lock(mutex);
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_GE(times[k] - before, kPeriod * static_cast<int>(k + 1)) << "call " << k;
        if (k > 0) {
            EXPECT_GT(times[k], times[k - 1]);
        }
    }
}

}  // namespace
}  // namespace tw::msg
