#include <gtest/gtest.h>

#include "platform/sys/FakeClock.h"
#include "platform/sys/IClock.h"

namespace tw::sys {
namespace {

TEST(ProcessClockTest, RealUnlessATestInstallsAnother) {
    const auto before = std::chrono::steady_clock::now();
    const auto reading = processClock().now();
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, std::chrono::steady_clock::now());

    FakeClock fake;
    setProcessClock(&fake);
    EXPECT_EQ(&processClock(), &fake);
    setProcessClock(nullptr);
    EXPECT_NE(&processClock(), &fake);
}

}  // namespace
}  // namespace tw::sys
