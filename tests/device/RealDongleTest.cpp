// A real dongle, only when the machine has one and says so: TARNWICK_TEST_DONGLE=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "lib/device/HIDTrans.h"
#include "platform/hid/HidPortFactory.h"

namespace {

TEST(RealDongle, IsRecognisedAndAnswers) {
    const char* wanted = std::getenv("TARNWICK_TEST_DONGLE");
    if (!wanted || std::strcmp(wanted, "1") != 0) GTEST_SKIP() << "no real dongle named (TARNWICK_TEST_DONGLE=1)";
    const auto port = tw::hid::createHidPort();
    CTWDevice devices;
    devices.SetHidPort(port.get());
    CHIDTrans trans(devices);
    ASSERT_EQ(trans.Device_Connect(), 0) << "no dongle found";
    char info[tw::dev::kInfoTextSize] = {};
    ASSERT_TRUE(devices.GetDeviceInfo(0, info));
    EXPECT_EQ(std::strncmp(info, "- Tarnwick Interface Ver ", 25), 0) << info;
    BTState state;
    EXPECT_EQ(trans.Device_GetState(0, state), 0);
    trans.Device_DisConnect();
}

}  // namespace
