// The diagnostics window's automatic runs, on virtual time against a virtual dongle.
#include <gtest/gtest.h>

#include "agent/core/windows/SpecialKeyTestRun.h"
#include "platform/msg/MessageRuntime.h"
#include "tests/device/SimRig.h"

namespace {

using namespace std::chrono_literals;

class TestRun : public testing::Test {
  protected:
    TestRun() : dongle(rig.add(tw::sim::InterfaceVersion::V21)) {
        EXPECT_EQ(rig.trans.Device_Connect(), 0);
        EXPECT_EQ(rig.trans.Device_PowerOn(0), 0);
        dongle.clearReceivedReports();
    }

    // The next message the run posted, waiting for it.
    tw::msg::Message next() {
        tw::msg::Message message;
        EXPECT_TRUE(runtime.get(window, message));
        return message;
    }

    std::vector<std::uint16_t> words() const {
        std::vector<std::uint16_t> all;
        for (const auto& command : moduleCommands(dongle))
            all.insert(all.end(), command.begin(), command.end());
        return all;
    }

    SimRig rig;
    tw::sim::SimDongle& dongle;
    tw::msg::MessageRuntime runtime{rig.clock};
    tw::msg::QueueId window = runtime.createQueue();
};

TEST_F(TestRun, SendsOneCodePerIntervalUpToTheEnd) {
    SpecialKeyTestRun run(runtime, window, rig.trans, SpecialKeyTestRun::Kind::SpecialKeys);
    const auto start = rig.clock.now();
    run.Start(85, 87, 0, 3s);
    for (const int code : {85, 86, 87}) {
        const tw::msg::Message sent = next();
        EXPECT_EQ(sent.message, SpecialKeyTestRun::UM_TEST_SENT);
        EXPECT_EQ(sent.lParam, code);
        EXPECT_GE(rig.elapsedSince(start), (code - 85) * 3s);
        EXPECT_LT(rig.elapsedSince(start), (code - 85) * 3s + 1s);
        if (code < 87) {
            ASSERT_TRUE(rig.clock.awaitWaiters(1));
            rig.clock.advance(3s);
        }
    }
    EXPECT_EQ(next().message, SpecialKeyTestRun::UM_TEST_ENDED);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(words(), (std::vector<std::uint16_t>{0x2C55, 0x2D55, 0x2C56, 0x2D56, 0x2C57, 0x2D57}));
}

TEST_F(TestRun, HidUsagesKeepTheirModifiers) {
    SpecialKeyTestRun run(runtime, window, rig.trans, SpecialKeyTestRun::Kind::HidUsages);
    run.Start(255, 255, CHIDTrans::kHotkeyShift | CHIDTrans::kHotkeyCtrl, 3s);
    const tw::msg::Message sent = next();
    EXPECT_EQ(sent.wParam, static_cast<std::uintptr_t>(SpecialKeyTestRun::Kind::HidUsages));
    EXPECT_EQ(sent.lParam, 255);
    EXPECT_EQ(next().message, SpecialKeyTestRun::UM_TEST_ENDED);
    EXPECT_EQ(words(), (std::vector<std::uint16_t>{0x2601, 0x2602, 0x24FF, 0x25FF, 0x2702, 0x2701}));
}

TEST_F(TestRun, StopEndsTheWaitAtOnce) {
    auto run =
        std::make_unique<SpecialKeyTestRun>(runtime, window, rig.trans, SpecialKeyTestRun::Kind::SpecialKeys);
    run->Start(0, 87, 0, 10s);
    EXPECT_EQ(next().lParam, 0);
    ASSERT_TRUE(rig.clock.awaitWaiters(1));
    run->Stop();
    EXPECT_FALSE(run->IsRunning());
    // Started again, it begins afresh; closing the window (the run's end) stops it as well.
    run->Start(5, 87, 0, 10s);
    EXPECT_EQ(next().lParam, 5);
    ASSERT_TRUE(rig.clock.awaitWaiters(1));
    run.reset();
    tw::msg::Message more;
    EXPECT_FALSE(runtime.peek(window, more, 0, 0, true));
    EXPECT_EQ(words(), (std::vector<std::uint16_t>{0x2C00, 0x2D00, 0x2C05, 0x2D05}));
}

}  // namespace
