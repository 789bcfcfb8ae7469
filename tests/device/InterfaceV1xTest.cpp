// The 1.x framing against the virtual dongle: recognition, the ready/busy handshake, blocks and faults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lib/device/TWDevV10.h"
#include "lib/device/TWDevV14.h"
#include "tests/device/SimRig.h"

using namespace tw::dev;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

TEST(InterfaceV1xRecognition, VersionWordPicksTheClass) {
    struct Case {
        InterfaceVersion dongle;
        bool v10Accepts;
        const char* info;
    };
    const Case cases[] = {{InterfaceVersion::V10, true, "- Tarnwick Interface Ver 1.0 -"},
                          {InterfaceVersion::V14, false, "- Tarnwick Interface Ver 1.4 -"}};
    for (const Case& c : cases) {
        SimRig rig;
        tw::sim::SimDongle& dongle = rig.add(c.dongle);
        auto v10 = rig.bind<CTWDevV10>(dongle);
        auto v14 = rig.bind<CTWDevV14>(dongle);
        EXPECT_EQ(v10 != nullptr, c.v10Accepts);
        EXPECT_EQ(v14 != nullptr, !c.v10Accepts);
        CTWDevVIf* bound = v10 ? static_cast<CTWDevVIf*>(v10.get()) : v14.get();
        ASSERT_TRUE(bound);
        char info[kInfoTextSize];
        ASSERT_TRUE(bound->GetDeviceInfo(info));
        EXPECT_STREQ(info, c.info);
    }
}

class InterfaceV1x : public ::testing::Test {
protected:
    InterfaceV1x() : dongle(rig.add(InterfaceVersion::V14)) {
        rig.clock.advance(std::chrono::seconds(1));
        device = rig.bind<CTWDevV14>(dongle);
    }

    SimRig rig;
    tw::sim::SimDongle& dongle;
    std::unique_ptr<CTWDevV14> device;
};

TEST_F(InterfaceV1x, FlashEepromAndStatusRoundTrip) {
    ASSERT_TRUE(device);
    std::uint8_t sector[kSectorSize];
    for (std::size_t i = 0; i < kSectorSize; ++i) sector[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    ASSERT_TRUE(device->SFMEraseSect(0x200));
    ASSERT_TRUE(device->SFMProgSect(0x201, sector));
    std::uint8_t back[kSectorSize] = {};
    ASSERT_TRUE(device->SFMReadSect(0x201, back));
    EXPECT_EQ(0, std::memcmp(back, sector, kSectorSize));

    std::uint8_t page[kPageSize];
    for (std::size_t i = 0; i < kPageSize; ++i) page[i] = static_cast<std::uint8_t>(0x30 + i);
    ASSERT_TRUE(device->BCMReset(0));
    ASSERT_TRUE(device->EEPEnable(1));
    ASSERT_TRUE(device->EEPProgPage(0x00C5, page));
    std::uint8_t pageBack[kPageSize] = {};
    ASSERT_TRUE(device->EEPReadPage(0x00C0, pageBack));
    EXPECT_EQ(0, std::memcmp(pageBack, page, kPageSize));
    EXPECT_EQ(dongle.eeprom().bytes(0x00C0, kPageSize), std::vector<std::uint8_t>(page, page + kPageSize));

    ASSERT_TRUE(device->BCMReset(1));
    rig.clock.advance(std::chrono::seconds(1));
    BTState state;
    ASSERT_TRUE(device->BCMGetStatus(state));
    EXPECT_EQ(state.raw, dongle.module().statusRecord());
    EXPECT_EQ(state.wBcmStat & 0xC000, 0x8000);
}

TEST_F(InterfaceV1x, DeviceThatIsNeverReadyTimesOutAfterTheReadyAttempts) {
    // A failed command leaves the device busy, so the next command never finds it ready.
    dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{1, 0x8001});
    const std::uint16_t word = 0x2404;
    ASSERT_TRUE(device->BCMTxCommand(1, &word));
    const auto start = rig.clock.now();
    EXPECT_FALSE(device->DSPReset());
    EXPECT_EQ(device->GetError(), kErrTimeout);
    EXPECT_EQ(rig.elapsedSince(start), std::chrono::milliseconds(CTWDevV10::kReadyAttempts));
}

TEST_F(InterfaceV1x, CommandThatNeverCompletesTimesOutAfterTheCompletionAttempts) {
    dongle.faults().add(FaultKind::NoReply, CommandMatch{2, 0x8310});
    const auto start = rig.clock.now();
    EXPECT_FALSE(device->SFMEraseSect(3));
    EXPECT_EQ(device->GetError(), kErrTimeout);
    EXPECT_EQ(rig.elapsedSince(start), std::chrono::milliseconds(CTWDevV10::kCompleteAttempts));
}

TEST_F(InterfaceV1x, FetchFaultsGiveTheirErrors) {
    struct Case {
        FaultKind fault;
        std::uint32_t error;
    };
    const Case cases[] = {{FaultKind::WrongEcho, kErrMarker},      // block without its marker
                          {FaultKind::WrongReportId, kErrTransfer},  // fetch refused
                          {FaultKind::WrongLength, kErrTransfer}};   // short block
    for (const Case& c : cases) {
        dongle.faults().add(c.fault, CommandMatch{2, 0x8310});
        EXPECT_FALSE(device->SFMEraseSect(3)) << tw::sim::faultName(c.fault);
        EXPECT_EQ(device->GetError(), c.error) << tw::sim::faultName(c.fault);
    }
}

TEST_F(InterfaceV1x, MoreThanTwelveWordsAreRefused) {
    const std::uint16_t words[13] = {};
    EXPECT_FALSE(device->BCMTxCommand(13, words));
    EXPECT_EQ(device->GetError(), kErrTooManyWords);
}

TEST_F(InterfaceV1x, ModuleAddressOperationsAreNotOffered) {
    BDAddr addr{};
    std::uint8_t id[3];
    const std::function<bool()> operations[] = {
        [&] { return device->BCMGetCnntAddr(addr); },   [&] { return device->BCMGetHostAddr(0, addr); },
        [&] { return device->BCMConnectHost(&addr); },  [&] { return device->BCMRemoveHost(&addr); },
        [&] { return device->BCMDisconnect(); },        [&] { return device->SFMGetID(id, 3); },
        [&] { return device->SFMSetClkDiv(2); },
    };
    for (const auto& operation : operations) {
        EXPECT_FALSE(operation());
        EXPECT_EQ(device->GetError(), kErrNotSupported);
    }
}

}  // namespace
