// The per-dongle lock between programs: two programs hammering one dongle must never both be inside an
// exchange, however quickly one lets go and takes the dongle again.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lib/device/DongleLock.h"
#include "platform/sys/NamedLock.h"
#include "platform/sys/RealClock.h"
#include "tests/settings/TempFolder.h"

namespace {

TEST(DongleLockTest, TwoProgramsNeverOverlapWhenOneRetakesTheDongleAtOnce) {
    constexpr int kRounds = 20000;
    TempFolder folder;
    const std::string path = tw::sys::NamedLock::pathIn(folder.path().string(), "dongle");
    // Two programs: each has its own lock object on the dongle's file.
    tw::dev::DongleLock programs[2] = {tw::dev::DongleLock(path), tw::dev::DongleLock(path)};
    tw::sys::RealClock clock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto hammer = [&](tw::dev::DongleLock& lock) {
        for (int i = 0; i < kRounds; ++i) {
            ASSERT_TRUE(lock.lock(clock));
            if (inside.fetch_add(1) != 0) ++overlaps;
            std::this_thread::yield();  // an exchange takes a while; the other program must wait it out
            inside.fetch_sub(1);
            lock.unlock();
        }
    };
    std::thread other(hammer, std::ref(programs[1]));
    hammer(programs[0]);
    other.join();
    EXPECT_EQ(overlaps.load(), 0);
}

}  // namespace
