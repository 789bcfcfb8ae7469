// The 2.x framing against the virtual dongle: recognition, block sizes, polling, replies and faults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lib/device/TWDevV20.h"
#include "lib/device/TWDevV21.h"
#include "tests/device/SimRig.h"

using namespace tw::dev;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

class InterfaceV2x : public ::testing::Test {
protected:
    InterfaceV2x() : dongle(rig.add(InterfaceVersion::V21)) {
        rig.clock.advance(std::chrono::seconds(1));  // the module has started
        device = rig.bind<CTWDevV21>(dongle);
    }
    std::vector<std::vector<std::uint8_t>> sent() const { return dongle.receivedReports(); }

    SimRig rig;
    tw::sim::SimDongle& dongle;
    std::unique_ptr<CTWDevV21> device;
};

TEST(InterfaceV2xRecognition, EachClassAcceptsOnlyItsSignature) {
    struct Case {
        InterfaceVersion dongle;
        bool v20Accepts;
    };
    for (const Case c : {Case{InterfaceVersion::V20, true}, Case{InterfaceVersion::V21, false}}) {
        SimRig rig;
        rig.add(c.dongle);
        const auto infos = rig.port->enumerate(kVendorId, kProductV2x);
        std::unique_ptr<tw::hid::IHidDevice> handle;
        for (const auto& info : infos) {
            if (info.usagePage == kUsagePage) handle = rig.port->open(info.path);
        }
        ASSERT_TRUE(handle);
        CTWDevV20 v20(rig.clock);
        CTWDevV21 v21(rig.clock);
        EXPECT_EQ(v20.IsHIDHandle(handle), c.v20Accepts);
        if (c.v20Accepts) {
            EXPECT_FALSE(handle) << "the accepting object keeps the handle";
            continue;
        }
        EXPECT_EQ(v20.GetError(), kErrRejected);
        ASSERT_TRUE(handle) << "a refusing object leaves the handle open with the caller";
        EXPECT_TRUE(v21.IsHIDHandle(handle));
        char info[kInfoTextSize];
        ASSERT_TRUE(v21.GetDeviceInfo(info));
        EXPECT_STREQ(info, "- Tarnwick Interface Ver 2.1 -");
    }
}

TEST_F(InterfaceV2x, CommandWordsTakeTheSmallestBlock) {
    struct Case {
        std::uint16_t count;
        std::uint8_t reportId;  // 0: refused
    };
    const std::uint16_t words[13] = {0x2404, 0x2504, 0x2405, 0x2505, 0x2406, 0x2506, 0x2407,
                                     0x2507, 0x2408, 0x2508, 0x2409, 0x2509, 0x240A};
    for (const Case c : {Case{4, 1}, Case{5, 2}, Case{12, 2}, Case{13, 0}}) {
        dongle.clearReceivedReports();
        const bool ok = device->BCMTxCommand(c.count, words);
        const auto reports = sent();
        if (c.reportId == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(device->GetError(), kErrTooManyWords);
            EXPECT_TRUE(reports.empty()) << "nothing is sent";
            continue;
        }
        ASSERT_TRUE(ok) << c.count;
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0][0], c.reportId);
        EXPECT_EQ(reports[0].size(), (8u << c.reportId) + 1);
        EXPECT_EQ(reportWord(reports[0], 3), c.count);
        EXPECT_EQ(reportWord(reports[0], 4 + c.count - 1), words[c.count - 1]);
    }
}

TEST_F(InterfaceV2x, UnsupportedBlockLengthSendsNothing) {
    std::uint8_t block[48] = {};
    EXPECT_FALSE(device->HIDTxData(nullptr, 48, block));  // refused before any handle is touched
    EXPECT_EQ(device->GetError(), kErrRejected);
    EXPECT_TRUE(sent().empty());
}

TEST_F(InterfaceV2x, PolledCommandRepeatsUntilDone) {
    dongle.faults().add(FaultKind::Busy, CommandMatch{0xEB01, 0x0000}, 3);
    const std::uint16_t word = 0x2404;
    ASSERT_TRUE(device->BCMTxCommand(1, &word));
    EXPECT_EQ(sent().size(), 4u);
}

TEST_F(InterfaceV2x, PolledCommandThatNeverCompletesGivesUpAfterTheLimit) {
    dongle.faults().add(FaultKind::Busy, CommandMatch{0xEB01, 0x0000}, 0xFFFFFFFF);
    const auto start = rig.clock.now();
    const std::uint16_t word = 0x2404;
    EXPECT_FALSE(device->BCMTxCommand(1, &word));
    EXPECT_EQ(device->GetError(), kErrTimeout);
    EXPECT_GE(rig.elapsedSince(start), CTWDevV20::kPolledLimit);
    EXPECT_LT(rig.elapsedSince(start), CTWDevV20::kPolledLimit + std::chrono::seconds(1));
}

TEST_F(InterfaceV2x, WireFaultsGiveTheirErrors) {
    struct Case {
        FaultKind fault;
        std::uint32_t error;
        std::chrono::seconds waited;
    };
    const Case cases[] = {
        {FaultKind::DeviceFailed, kErrDeviceFailed, std::chrono::seconds(0)},
        {FaultKind::NoReply, kErrTimeout, std::chrono::seconds(3)},
        {FaultKind::WrongEcho, kErrEcho, std::chrono::seconds(0)},
        {FaultKind::WrongReportId, kErrRejected, std::chrono::seconds(0)},
    };
    const std::uint16_t word = 0x2404;
    for (const Case& c : cases) {
        dongle.faults().add(c.fault, CommandMatch{0xEB01, 0x0000});
        const auto start = rig.clock.now();
        EXPECT_FALSE(device->BCMTxCommand(1, &word)) << tw::sim::faultName(c.fault);
        EXPECT_EQ(device->GetError(), c.error) << tw::sim::faultName(c.fault);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(rig.elapsedSince(start)), c.waited);
    }
    dongle.faults().add(FaultKind::Unplug);
    EXPECT_FALSE(device->BCMTxCommand(1, &word));
    EXPECT_EQ(device->GetError(), kErrTransfer);
    EXPECT_FALSE(device->BCMTxCommand(1, &word)) << "an unplugged dongle stays gone";
    EXPECT_EQ(device->GetError(), kErrTransfer);
}

TEST_F(InterfaceV2x, EachExchangeWaitsItsOwnTimeout) {
    std::uint8_t sector[kSectorSize] = {};
    std::uint8_t page[kPageSize] = {};
    std::uint8_t id[3];
    BTState state;
    BDAddr addr{};
    struct Case {
        const char* name;
        CommandMatch silent;
        bool dataStep;  // the reply to the data block behind the command is the one lost
        std::function<bool()> run;
        std::chrono::seconds timeout;
    };
    const Case cases[] = {
        {"BCMReset", {0xEB01, 0x7FFF}, false, [&] { return device->BCMReset(1); }, std::chrono::seconds(3)},
        {"BCMGetStatus", {0xEB01, 0xFFFF}, false, [&] { return device->BCMGetStatus(state); }, std::chrono::seconds(3)},
        {"BCMGetCnntAddr", {0xEB01, 0x8000}, false, [&] { return device->BCMGetCnntAddr(addr); },
         std::chrono::seconds(3)},
        {"SFMGetID", {0xEB02, 0xF000}, false, [&] { return device->SFMGetID(id, 3); }, std::chrono::seconds(3)},
        {"SFMSetClkDiv", {0xEB02, 0x7000}, false, [&] { return device->SFMSetClkDiv(2); }, std::chrono::seconds(3)},
        {"SFMEraseChip", {0xEB02, 0x0001}, false, [&] { return device->SFMEraseChip(); }, std::chrono::seconds(60)},
        {"SFMEraseSect", {0xEB02, 0x0002}, false, [&] { return device->SFMEraseSect(9); }, std::chrono::seconds(30)},
        {"SFMReadSect", {0xEB02, 0x8000}, false, [&] { return device->SFMReadSect(9, sector); },
         std::chrono::seconds(30)},
        {"SFMProgSect command", {0xEB02, 0x0000}, false, [&] { return device->SFMProgSect(9, sector); },
         std::chrono::seconds(3)},
        {"SFMProgSect data", {0xEB02, 0x0000}, true, [&] { return device->SFMProgSect(9, sector); },
         std::chrono::seconds(30)},
        {"EEPEnable", {0xEB04, 0x7000}, false, [&] { return device->EEPEnable(1); }, std::chrono::seconds(3)},
        {"EEPProgPage data", {0xEB04, 0x0000}, true, [&] { return device->EEPProgPage(0x40, page); },
         std::chrono::seconds(3)},
        {"EEPReadPage", {0xEB04, 0x8000}, false, [&] { return device->EEPReadPage(0x40, page); },
         std::chrono::seconds(3)},
        {"SFOpen", {0xEB03, 0x7000}, false, [&] { return device->SFOpen(); }, std::chrono::seconds(3)},
    };
    for (const Case& c : cases) {
        if (c.dataStep) dongle.faults().add(FaultKind::Delay, c.silent, 0);  // the command step answers at once
        dongle.faults().add(FaultKind::NoReply, c.silent);
        const auto start = rig.clock.now();
        EXPECT_FALSE(c.run()) << c.name;
        EXPECT_EQ(device->GetError(), kErrTimeout) << c.name;
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(rig.elapsedSince(start)), c.timeout) << c.name;
    }
}

TEST_F(InterfaceV2x, SectorNumbersAreSplitIntoTwoWords) {
    std::uint8_t data[kSectorSize];
    ASSERT_TRUE(device->SFMReadSect(17, data));
    ASSERT_TRUE(device->SFMEraseSect(0x12345));
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reportWord(reports[0], 4), 0);
    EXPECT_EQ(reportWord(reports[0], 5), 17);
    EXPECT_EQ(reportWord(reports[1], 4), 1);
    EXPECT_EQ(reportWord(reports[1], 5), 0x2345);
}

TEST_F(InterfaceV2x, BareDataReplyOfTheWrongLengthIsRefused) {
    dongle.faults().add(FaultKind::WrongLength, CommandMatch{0xEB02, 0x8000});
    std::uint8_t data[kSectorSize];
    EXPECT_FALSE(device->SFMReadSect(0, data));
    EXPECT_EQ(device->GetError(), kErrEcho);
}

TEST_F(InterfaceV2x, AReplyThatCameAfterItsTimeoutIsNotTakenForTheNextOne) {
    ASSERT_TRUE(device->EEPEnable(1));
    dongle.faults().add(FaultKind::Delay, CommandMatch{0xEB04, 0x8000}, 3500);
    std::uint8_t page[kPageSize];
    EXPECT_FALSE(device->EEPReadPage(0x0000, page));
    EXPECT_EQ(device->GetError(), kErrTimeout);
    rig.clock.sleepFor(std::chrono::seconds(1));  // the late reply has come in meanwhile
    for (const std::uint16_t address : {0x0040, 0x0080}) {
        ASSERT_TRUE(device->EEPReadPage(address, page));
        EXPECT_EQ(std::vector<std::uint8_t>(page, page + kPageSize),
                  dongle.eeprom().bytes(address, kPageSize))
            << "page " << address;
    }
}

TEST_F(InterfaceV2x, FlashAndEepromRoundTrip) {
    std::uint8_t sector[kSectorSize];
    for (std::size_t i = 0; i < kSectorSize; ++i) sector[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(device->SFMEraseSect(40));
    ASSERT_TRUE(device->SFMProgSect(41, sector));
    std::uint8_t back[kSectorSize] = {};
    ASSERT_TRUE(device->SFMReadSect(41, back));
    EXPECT_EQ(0, std::memcmp(back, sector, kSectorSize));

    std::uint8_t page[kPageSize];
    for (std::size_t i = 0; i < kPageSize; ++i) page[i] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_TRUE(device->BCMReset(0));  // the EEPROM takes writes while the module is held
    ASSERT_TRUE(device->EEPEnable(1));
    ASSERT_TRUE(device->EEPProgPage(0x0080, page));
    dongle.clearReceivedReports();
    std::uint8_t pageBack[kPageSize] = {};
    ASSERT_TRUE(device->EEPReadPage(0x0087, pageBack));
    EXPECT_EQ(reportWord(sent().at(0), 2), 0x0080) << "only the page part of the address is sent";
    EXPECT_EQ(0, std::memcmp(pageBack, page, kPageSize));
}

TEST_F(InterfaceV2x, AddressesComeBackInReplyOrder) {
    const BDAddr client{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    dongle.module().addClient(client, "0000", true);
    ASSERT_TRUE(device->BCMConnectHost(&client));
    const auto reports = sent();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0][0], 2) << "the address goes in a 32-byte block";
    EXPECT_EQ(reportWord(reports[0], 4), 0x4011);
    EXPECT_EQ(reportWord(reports[0], 9), 0x4566);
    EXPECT_EQ(reportWord(reports[0], 10), 0xD001);
    EXPECT_EQ(reportWord(reports.back(), 4), 0xC001);

    rig.clock.advance(std::chrono::seconds(1));
    BDAddr connected{}, slot0{};
    ASSERT_TRUE(device->BCMGetCnntAddr(connected));
    ASSERT_TRUE(device->BCMGetHostAddr(0, slot0));
    EXPECT_EQ(connected, client);
    EXPECT_EQ(slot0, client);

    ASSERT_TRUE(device->BCMDisconnect());
    ASSERT_TRUE(device->BCMRemoveHost(&client));
    EXPECT_TRUE(dongle.module().pairedClients().empty());
}

TEST_F(InterfaceV2x, NullAddressesSkipTheAddressStep) {
    EXPECT_TRUE(device->BCMRemoveHost(nullptr));
    EXPECT_TRUE(sent().empty()) << "removing no address sends nothing";
    device->BCMConnectHost(nullptr);
    const auto reports = sent();
    ASSERT_FALSE(reports.empty());
    for (const auto& report : reports) {
        EXPECT_EQ(reportWord(report, 3), 1);
        EXPECT_EQ(reportWord(report, 4), 0xC001);
    }
}

TEST_F(InterfaceV2x, DspResetIsSendOnly) {
    const auto start = rig.clock.now();
    EXPECT_TRUE(device->DSPReset());
    EXPECT_EQ(rig.elapsedSince(start), std::chrono::milliseconds(0)) << "no reply is waited for";
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(reportWord(sent()[0], 0), 0xEB00);
    EXPECT_EQ(reportWord(sent()[0], 1), 0x0000);
}

TEST_F(InterfaceV2x, StatusRecordAndSerialFlashAccess) {
    BTState state;
    ASSERT_TRUE(device->BCMGetStatus(state));
    EXPECT_EQ(state.raw, dongle.module().statusRecord());
    EXPECT_EQ(state.wBcmStat & 0xC000, 0x8000);

    std::uint8_t id[3] = {};
    ASSERT_TRUE(device->SFGetID(id, 3));
    EXPECT_EQ(0, std::memcmp(id, dongle.options().flashId, 3));
    ASSERT_TRUE(device->SFOpen());
    EXPECT_TRUE(dongle.flashAccessOpen());
    device->SFClose();
    std::uint8_t status = 0;
    EXPECT_FALSE(device->SFGetStatus(status));
    EXPECT_EQ(device->GetError(), kErrNotSupported);
}

}  // namespace
