// The user areas in the dongle's flash: layout discovery, kinds, limits, retries and fault recovery, on
// both interface generations of the virtual dongle.
#include <gtest/gtest.h>

#include <string>

#include "tests/flash/FlashRig.h"

using namespace tw::dev;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

class UserArea : public ::testing::TestWithParam<InterfaceVersion> {
protected:
    FlashRig f{FlashRig::options(GetParam())};
};

TEST_P(UserArea, EveryKindLandsInItsBlockAndReadsBackItsOwnBytes) {
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    struct Case {
        USERDATA kind;
        std::uint32_t writeOffset, writeSize, readOffset, readSize;
    };
    const Case cases[] = {{USERDATA_HEADER, 0, 512, 0, 512},
                          {USERDATA_CONFIG, 0, 4096, 512, 3584},
                          {USERDATA_BLOCK1, 4096, 4096, 4096, 4096},
                          {USERDATA_BLOCK2, 8192, 4096, 8192, 4096},
                          {USERDATA_BLOCK3, 12288, 4096, 12288, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto data = pattern(c.writeSize, static_cast<std::uint8_t>(c.kind * 31 + 1));
        const auto before = f.flash();
        ASSERT_EQ(f.userData.SaveUserData(0, c.kind, data.data(), 0), 0);
        const auto after = f.flash();
        const std::uint32_t blockAt = f.userStart() + (c.writeOffset & ~0xFFFu);
        const auto [first, last] = changedRange(before, after);
        EXPECT_GE(first, blockAt);
        EXPECT_LT(last, blockAt + 4096u) << "nothing beyond the block is touched";
        EXPECT_TRUE(std::equal(data.begin(), data.end(), after.begin() + f.userStart() + c.writeOffset));

        std::vector<std::uint8_t> read(c.readSize);
        ASSERT_EQ(f.userData.LoadUserData(0, c.kind, read.data(), 0), 0);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), after.begin() + f.userStart() + c.readOffset));
    }
}

TEST_P(UserArea, WritingTheHeaderSectorErasesTheRestOfBlockZero) {
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto block = pattern(4096, 3);
    ASSERT_EQ(f.userData.SaveUserData(0, USERDATA_CONFIG, block.data(), 0), 0);
    const auto header = pattern(512, 90);
    ASSERT_EQ(f.userData.SaveUserData(0, USERDATA_HEADER, header.data(), 0), 0);
    const auto rest = f.dongle.flash().bytes(f.userStart() + 512, 3584);
    EXPECT_EQ(rest, std::vector<std::uint8_t>(3584, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, UserArea, ::testing::Values(InterfaceVersion::V21, InterfaceVersion::V10),
                         [](const auto& info) { return info.param == InterfaceVersion::V21 ? "V21" : "V10"; });

TEST(UserAreaLayout, BlockTwoBelowAUserEndOf3MiB) {
    tw::sim::DongleOptions options;
    options.flash.userEnd = 0x00300000;
    FlashRig f(options);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto data = pattern(4096, 7);
    f.dongle.clearReceivedReports();
    ASSERT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK1, data.data(), 0), 0);
    EXPECT_EQ(f.dongle.flash().bytes(0x002FD000, 4096), data);
    // Erase by the block's first sector, then its sectors one by one, the first (a block's header) last.
    std::vector<std::uint32_t> programmed;
    for (const auto& report : f.dongle.receivedReports()) {
        if (report.size() == 17 && reportWord(report, 0) == 0xEB02 && reportWord(report, 1) == 0x0002) {
            EXPECT_EQ(reportWord(report, 5), 0x17E8);
        }
        if (report.size() == 17 && reportWord(report, 0) == 0xEB02 && reportWord(report, 1) == 0x0000) {
            programmed.push_back(reportWord(report, 5));
        }
    }
    const std::vector<std::uint32_t> expected = {0x17EF, 0x17EE, 0x17ED, 0x17EC, 0x17EB, 0x17EA, 0x17E9, 0x17E8};
    EXPECT_EQ(programmed, expected);
}

TEST(UserAreaLayout, OnlyTheSectorsHoldingDataAreProgrammedAfterTheErase) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto data = pattern(100, 5);
    f.dongle.clearReceivedReports();
    // Offset 600 in block 1: the data ends in the block's second sector.
    ASSERT_TRUE(f.memory.SaveUserData(0, 4096 + 600, data.data(), 100));
    EXPECT_EQ(f.received(0xEB02, 0x0002), 1);
    EXPECT_EQ(f.received(0xEB02, 0x0000), 2);
    const auto block = f.dongle.flash().bytes(f.userStart() + 4096, 4096);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 600), std::vector<std::uint8_t>(600, 0));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), block.begin() + 600));
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 1024, block.end()), std::vector<std::uint8_t>(3072, 0xFF));
}

TEST(UserAreaLayout, KindAndLengthChecksRefuseBeforeTouchingTheDongle) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    std::vector<std::uint8_t> buffer(4096, 0x5A);
    f.dongle.clearReceivedReports();
    EXPECT_EQ(f.userData.SaveUserData(0, static_cast<USERDATA>(5), buffer.data(), 0), CUserData::kErrArgument);
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_HEADER, buffer.data(), 513), CUserData::kErrArgument);
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_HEADER, buffer.data(), 512), CUserData::kErrArgument);
    EXPECT_EQ(f.userData.LoadUserData(0, static_cast<USERDATA>(7), buffer.data(), 0), CUserData::kErrArgument);
    EXPECT_TRUE(f.dongle.receivedReports().empty());
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_HEADER, buffer.data(), 0), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 512), std::vector<std::uint8_t>(512, 0xFF));
}

TEST(UserAreaLayout, AccessLimitAndOutsideOffsetsAreRefusedWithoutFlashAccess) {
    tw::sim::DongleOptions options;
    options.flash.accessLimit = 1024;
    FlashRig f(options);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    std::vector<std::uint8_t> buffer(4096, 1);
    const auto before = f.flash();
    f.dongle.clearReceivedReports();
    EXPECT_TRUE(f.memory.SaveUserData(0, 4096 + 24, buffer.data(), 1000));   // 1024 exactly
    f.dongle.clearReceivedReports();
    EXPECT_FALSE(f.memory.SaveUserData(0, 4096 + 25, buffer.data(), 1000));  // one past the limit
    EXPECT_FALSE(f.memory.LoadUserData(0, 4096 + 25, buffer.data(), 1000));
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK1, buffer.data(), 0), CUserData::kErrSave);
    EXPECT_FALSE(f.memory.SaveUserData(0, 16384, buffer.data(), 10)) << "beyond the four user blocks";
    EXPECT_TRUE(f.dongle.receivedReports().empty());
}

TEST(UserAreaLayout, ImplausibleTableOfContentsValuesKeepWritesInsideTheUserBlocks) {
    struct Case {
        const char* what;
        std::uint32_t userEnd;
        std::uint32_t accessLimit;
        std::uint32_t offset, length;
    };
    const Case cases[] = {
        {"access limit beyond the block", 0x400000, 0xFFFFFFFF, 4096 + 100, 4096},
        {"end of the user blocks below 16 KiB", 0x2000, 4096, 0, 16},
        {"end of the user blocks off a block boundary", 0x3FF200, 4096, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashRig f;
        std::uint8_t toc[512];
        const auto sector = f.dongle.flash().bytes(0, 512);
        std::copy(sector.begin(), sector.end(), toc);
        tw::flash::putSwapped32(&toc[40], c.userEnd);
        tw::flash::putSwapped32(&toc[48], c.accessLimit);
        f.dongle.flash().write(0, toc);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        std::vector<std::uint8_t> buffer(8192, 0x33);
        f.dongle.clearReceivedReports();
        EXPECT_FALSE(f.memory.SaveUserData(0, c.offset, buffer.data(), c.length));
        EXPECT_FALSE(f.memory.LoadUserData(0, c.offset, buffer.data(), c.length));
        EXPECT_TRUE(f.dongle.receivedReports().empty());
    }
}

TEST(UserAreaLayout, DamagedTableOfContentsFailsEveryUserAreaOperation) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const std::uint8_t damaged[] = {'t'};
    f.dongle.flash().write(0, damaged);
    EXPECT_FALSE(f.memory.RefreshMemInfo(0)) << "a failed refresh forgets the layout it had";
    EXPECT_FALSE(f.memory.isGetDevInfo(0));
    std::vector<std::uint8_t> buffer(4096, 1);
    f.dongle.clearReceivedReports();
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK1, buffer.data(), 0), CUserData::kErrSave);
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_BLOCK1, buffer.data(), 0), CUserData::kErrLoad);
    EXPECT_TRUE(f.dongle.receivedReports().empty());
}

TEST(UserAreaLayout, RefreshFindsEachStructureInTurn) {
    struct Case {
        const char* what;
        std::uint32_t (*damageAt)(const tw::sim::FlashLayoutOptions&);
        bool tocKept;
    };
    const Case cases[] = {
        {"user-saver marker", [](const auto& l) { return l.userEnd - l.userSaverSize; }, true},
        {"Bluetooth block marker", [](const auto& l) { return l.userEnd - l.userSaverSize + 128; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashRig f;
        const std::uint8_t damaged[] = {'x'};
        f.dongle.flash().write(c.damageAt(f.dongle.options().flash), damaged);
        EXPECT_FALSE(f.memory.RefreshMemInfo(0));
        EXPECT_FALSE(f.memory.isGetDevInfo(0));
        EXPECT_EQ(f.memory.tableOfContents(0) != nullptr, c.tocKept);
    }
    FlashRig blank([] {
        tw::sim::DongleOptions o;
        o.flash.blank = true;
        return o;
    }());
    EXPECT_FALSE(blank.memory.RefreshMemInfo(0));
    EXPECT_EQ(blank.memory.tableOfContents(0), nullptr);
}

// With an unknown user-saver layout the Bluetooth block is looked for at the region's start, where the
// user-saver header is: the module's identity and images are out of reach, the user blocks are not.
// The layout steers every write that follows: one disturbed read of it must not be taken for it.
TEST(UserAreaLayout, ADisturbedReadOfTheLayoutIsNotTakenForIt) {
    FlashRig f;
    const std::uint32_t userEndBit = 42 * 8 + 4;  // in U, table of contents bytes 40-43
    f.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB02, 0x8000}, userEndBit);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    EXPECT_EQ(f.memory.tableOfContents(0)->userEnd, f.dongle.options().flash.userEnd);
}

TEST(UserAreaLayout, UnknownUserSaverLayoutKeepsTheUserBlocksOnly) {
    tw::sim::DongleOptions options;
    options.flash.userSaverVersion = "002.0000";
    FlashRig f(options);
    EXPECT_FALSE(f.memory.RefreshMemInfo(0));
    EXPECT_EQ(f.memory.romHead(0), nullptr);
    const auto data = pattern(4096, 23);
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK1, data.data(), 0), 0);
    std::vector<std::uint8_t> back(4096);
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_BLOCK1, back.data(), 0), 0);
    EXPECT_EQ(back, data);
    f.rig.trans.Device_EEP_Enable(0, 1);
    f.rig.trans.Device_Reset(0, 0);
    const auto before = f.eeprom();
    EXPECT_FALSE(f.memory.ChangeBCMRom(0, DEVFUNC_1, {}));
    std::uint8_t name[16];
    EXPECT_FALSE(f.memory.GetDeviceName(0, name, sizeof name));
    EXPECT_EQ(f.eeprom(), before);
}

TEST(UserAreaLayout, OnlyFourDeviceRecordsExist) {
    FlashRig f;
    EXPECT_FALSE(f.memory.RefreshMemInfo(4));
    std::uint8_t byte = 0;
    EXPECT_FALSE(f.memory.LoadUserData(4, 0, &byte, 1));
}

TEST(UserAreaFaults, FailedEraseIsRetriedFiveTimesHalfASecondApart) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto data = pattern(4096, 11);
    f.dongle.faults().add(FaultKind::WrongEcho, CommandMatch{0xEB02, 0x0002}, 0, 4);
    auto start = f.rig.clock.now();
    EXPECT_TRUE(f.memory.SaveUserData(0, 4096, data.data(), 4096));
    EXPECT_EQ(f.rig.elapsedSince(start).count(), 4 * 500);
    EXPECT_EQ(f.dongle.flash().bytes(f.userStart() + 4096, 4096), data);

    f.dongle.faults().add(FaultKind::WrongEcho, CommandMatch{0xEB02, 0x0002}, 0, 5);
    f.dongle.clearReceivedReports();
    start = f.rig.clock.now();
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK1, data.data(), 0), CUserData::kErrSave);
    EXPECT_EQ(f.received(0xEB02, 0x0002), 5);
    EXPECT_EQ(f.received(0xEB02, 0x0000), 0) << "nothing is programmed over an unerased block";
    EXPECT_EQ(f.rig.devices.GetError(), kErrEcho);
    EXPECT_EQ(f.rig.elapsedSince(start).count(), 4 * 500);
}

TEST(UserAreaFaults, ReadFailuresAreRetriedFiveTimes) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    std::vector<std::uint8_t> buffer(4096);
    f.dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB02, 0x8000}, 0, 4);
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_BLOCK3, buffer.data(), 0), 0);
    f.dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB02, 0x8000}, 0, 5);
    EXPECT_EQ(f.userData.LoadUserData(0, USERDATA_BLOCK3, buffer.data(), 0), CUserData::kErrLoad);
    EXPECT_EQ(f.rig.devices.GetError(), kErrTimeout);
}

TEST(UserAreaFaults, HalfProgrammedBlockIsCaughtByTheReadBackAndRewritten) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto data = pattern(4096, 40);
    f.dongle.faults().add(FaultKind::FlashProgramFail, CommandMatch{0xEB02, 0x0000}, 0, 1);
    const auto start = f.rig.clock.now();
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK2, data.data(), 0), 0);
    EXPECT_EQ(f.rig.elapsedSince(start).count(), 200) << "one mismatch, one 200 ms pause";
    EXPECT_EQ(f.dongle.flash().bytes(f.userStart() + 8192, 4096), data);
}

TEST(UserAreaFaults, FourMismatchesGiveTheMismatchCodeAndTheNextGoodWriteRecovers) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto data = pattern(4096, 60);
    f.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB02, 0x8000}, 77, -1);
    const auto start = f.rig.clock.now();
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK3, data.data(), 0), CUserData::kErrMismatch);
    EXPECT_EQ(f.rig.elapsedSince(start).count(), 3 * 200);
    f.dongle.faults().clear();

    f.dongle.faults().add(FaultKind::FlashProgramFail, CommandMatch{0xEB02, 0x0000}, 0, -1);
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK3, data.data(), 0), CUserData::kErrMismatch);
    EXPECT_NE(f.dongle.flash().bytes(f.userStart() + 12288, 4096), data) << "left half-written";
    f.dongle.faults().clear();
    EXPECT_EQ(f.userData.SaveUserData(0, USERDATA_BLOCK3, data.data(), 0), 0);
    EXPECT_EQ(f.dongle.flash().bytes(f.userStart() + 12288, 4096), data);
}

}  // namespace
