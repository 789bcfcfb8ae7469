// Writing the images into a virtual dongle's flash through each interface version's raw access: what
// lands where, the serial number, the retries with their growing delay, the assessment after the last
// failure, and the flash access test.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/flash/FlashLayout.h"
#include "tests/updater/UpdaterRig.h"
#include "updater/core/UpdateErrors.h"

using namespace tw::updater;
using tw::flash::getSwapped32;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;
namespace fs = std::filesystem;

namespace {

struct SamplePackage {
    TempFolder temp;
    fs::path firmware = temp.path() / "Data" / "DSP-021.BIN";
    fs::path apps = temp.path() / "Data" / "apps";
    SamplePackage() { tw::updater::sample::writeSamplePackage(temp.path()); }
};

class Writing : public ::testing::TestWithParam<InterfaceVersion> {
protected:
    ImageRig r{ImageRig::options(GetParam())};
    SamplePackage package;
    std::vector<int> progress;

    bool update() {
        return r.image.Update(package.firmware, package.apps, "TARNWICK", CUpdateImage::kEraseUserSaver,
                              [this](int p) { progress.push_back(p); });
    }
    std::string serial() {
        const auto toc = r.flash(0, 512);
        std::string digits;
        for (int i = 0; i < 16; ++i) digits += static_cast<char>(toc[64 + 2 * i]);
        return digits;
    }
};

TEST_P(Writing, EveryRegionLandsAndVerifies) {
    ASSERT_TRUE(update()) << r.report.text;
    for (int k : {1, 2, 4}) {
        SCOPED_TRACE(k);
        const FlashRegion& region = r.image.region(k);
        ASSERT_TRUE(region.present);
        const auto flash = r.flash(region.address, region.dataLength);
        EXPECT_TRUE(std::equal(flash.begin(), flash.end(), region.data.begin()));
    }
    const FlashRegion& saver = r.image.region(4);
    const auto rest = r.flash(saver.address + (saver.dataLength + 511) / 512 * 512, 0x4000);
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](auto b) { return b == 0xFF; }))
        << "the whole user-saver region, user blocks too, is erased";
    const auto toc = r.flash(0, 512);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(getSwapped32(&toc[464 + 8 * k]), r.image.region(k).address);
        EXPECT_EQ(getSwapped32(&toc[468 + 8 * k]), r.image.region(k).size);
    }
    // Counting bytes 01 02, 03 04, ...: words 0x0201 = 513, 0x0403 = 1027, 0x0605 = 1541, 0x0807 = 2055.
    EXPECT_EQ(serial(), "0513102715412055");
    EXPECT_EQ(toc[65], 0) << "UTF-16 digits";
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    for (const char* step : {"Make USB Serial......[OK]\n", "Prepare SF for FW......[OK]\n", "Write Header......[OK]\n",
                             "Write Firmware......[OK]\n", "Prepare SF for PC......[OK]\n",
                             "Prepare SF for User......[OK]\n", "Write region[2]......[OK]\n",
                             "Write region[4]......[OK]\n", "Verify Header......[OK]\n", "Verify region[1]......[OK]\n",
                             "Verify region[2]......[OK]\n", "Verify region[4]......[OK]\n", "Success!!\n"})
        EXPECT_EQ(r.report.count(step), 1) << step << r.report.text;

    // The disk region, cut out of the flash, is a volume the standard tools accept.
    const fs::path volume = package.temp.path() / "disk.img";
    writeVolumeFile(volume, r.flash(r.image.region(2).address, r.image.region(2).dataLength), r.image.region(3).size);
    const CommandResult fsck = runCommand("fsck.fat -n '" + volume.string() + "'");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const CommandResult dir = runCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + volume.string() + "' ::/Manual");
    EXPECT_NE(dir.output.find("Pairing a phone.html"), std::string::npos) << dir.output;

    // A second update keeps the serial number.
    ASSERT_TRUE(update());
    EXPECT_EQ(serial(), "0513102715412055");
    EXPECT_EQ(r.report.count("Make USB Serial"), 1);
    EXPECT_EQ(r.image.GetWriteDelay(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryInterface, Writing,
                         ::testing::Values(InterfaceVersion::V21, InterfaceVersion::V14, InterfaceVersion::V10),
                         [](const auto& info) { return std::string(tw::sim::versionName(info.param)).replace(1, 1, "_"); });

// One virtual 2.1 dongle and the sample package.
class Retries : public ::testing::Test {
protected:
    ImageRig r;
    SamplePackage package;
    bool update() { return r.image.Update(package.firmware, package.apps, "TARNWICK", 8, [](int) {}); }
};

TEST_F(Retries, EveryAttemptFailingEndsInTheAssessment) {
    r.dongle.faults().add(FaultKind::FlashEraseFail, {}, 0, -1);
    const auto start = r.rig.clock.now();
    EXPECT_FALSE(update());
    EXPECT_EQ(r.report.count("ERROR : Can't write SF.\n Retry["), 4);
    for (int ms : {10, 20, 30, 40, 50})
        EXPECT_EQ(r.report.count("Increase delay time " + std::to_string(ms) + "mS between W/R.\n"), 1) << ms;
    EXPECT_EQ(r.image.GetWriteDelay(), 50u);
    EXPECT_GE(r.rig.elapsedSince(start).count(), 5 * 3000);
    // Programmed over the old firmware that was never erased: the firmware is damaged.
    EXPECT_EQ(r.image.GetError(), kErrFirmwareDamaged);
}

TEST_F(Retries, AFailedProgramIsMendedByTheNextAttemptWithADelay) {
    r.dongle.faults().add(FaultKind::FlashProgramFail, CommandMatch{0xEB02, 0x0000}, 0, 1);
    ASSERT_TRUE(update()) << r.report.text;
    EXPECT_EQ(r.report.count("ERROR : Can't write SF.\n Retry[1].\n"), 1);
    EXPECT_EQ(r.report.count("Verify Header......[Fail]\n"), 1) << "the header is programmed first";
    EXPECT_EQ(r.image.GetWriteDelay(), 10u);
    // The delay is kept by the process and never lowered.
    r.dongle.faults().add(FaultKind::FlashProgramFail, CommandMatch{0xEB02, 0x0000}, 0, 1);
    ASSERT_TRUE(update());
    EXPECT_EQ(r.image.GetWriteDelay(), 10u);
}

TEST_F(Retries, TableOfContentsGoneAndFirmwareDamagedAfterDeviceFailures) {
    r.dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB02, 0x0000}, 0, -1);
    EXPECT_FALSE(update());
    EXPECT_EQ(r.report.count("Write Header......[Fail]\n"), 5);
    EXPECT_EQ(r.image.GetError(), kErrFirmwareDamaged);
    EXPECT_FALSE(tw::flash::hasMarker(r.flash(0, 16).data(), tw::flash::kTocMarker));
}

TEST_F(Retries, EachVerifyNamesWhatReadBackOtherData) {
    const std::pair<const char*, int> cases[] = {{"Verify Header......", kErrTocGone},
                                                 {"Verify region[1]......", kErrVerifyFirmware},
                                                 {"Verify region[2]......", kErrVerifyDisk},
                                                 {"Verify region[4]......", kErrVerifyUserSaver}};
    ASSERT_TRUE(r.image.ReadFlashLayout());
    ASSERT_TRUE(r.image.PrepareImages(package.firmware, package.apps, "TARNWICK"));
    for (const auto& [step, code] : cases) {
        SCOPED_TRACE(step);
        r.report.onLog = [&](std::string_view line) {
            if (line == step) r.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB02, 0x8000}, 9, 1);
        };
        EXPECT_FALSE(r.image.WriteImages(8, [](int) {}));
        EXPECT_EQ(r.image.GetError(), code);
        EXPECT_NE(r.report.text.find(std::string(step) + "[Fail]\n"), std::string::npos);
    }
}

TEST_F(Retries, NoLayoutNoImages) {
    auto toc = r.flash(0, 512);
    toc[3] = '-';
    r.dongle.flash().write(0, toc);
    EXPECT_FALSE(update());
    EXPECT_EQ(r.image.GetError(), kErrRead);
    EXPECT_EQ(r.report.text, "ERROR : Can't read flash information.\n");
    fs::remove(package.apps / "Readme.txt");
    toc[3] = ' ';
    r.dongle.flash().write(0, toc);
    EXPECT_FALSE(update());
    EXPECT_EQ(r.image.GetError(), kErrDiskImage);
    EXPECT_EQ(r.report.count("ERROR : Can't make disk image.\n"), 1);
}

class AccessTest : public ::testing::TestWithParam<InterfaceVersion> {
protected:
    ImageRig r{ImageRig::options(GetParam())};
    // The block just below the user-saver region.
    std::uint32_t block() const { return r.dongle.options().flash.userEnd - r.dongle.options().flash.userSaverSize - 4096; }
};

TEST_P(AccessTest, LeavesABlankBlockBlankAndAWrittenOneAsItWas) {
    const auto blank = r.flash(block(), 4096);
    ASSERT_TRUE(std::all_of(blank.begin(), blank.end(), [](auto b) { return b == 0xFF; }));
    EXPECT_TRUE(r.image.TestFlashAccess());
    EXPECT_EQ(r.flash(block(), 4096), blank);

    std::vector<std::uint8_t> data(4096);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    r.dongle.flash().write(block(), data);
    EXPECT_TRUE(r.image.TestFlashAccess());
    EXPECT_EQ(r.flash(block(), 4096), data);
}

INSTANTIATE_TEST_SUITE_P(EveryInterface, AccessTest,
                         ::testing::Values(InterfaceVersion::V21, InterfaceVersion::V14, InterfaceVersion::V10),
                         [](const auto& info) { return std::string(tw::sim::versionName(info.param)).replace(1, 1, "_"); });

TEST(FlashAccess, DeviceFailureAndWrongDataHaveTheirCodes) {
    ImageRig r;
    r.dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB02, 0x0002}, 0, 1);
    EXPECT_FALSE(r.image.TestFlashAccess());
    EXPECT_EQ(r.image.GetError(), kErrFlashAccess);
    r.dongle.faults().add(FaultKind::FlashProgramFail, CommandMatch{0xEB02, 0x0000}, 0, 1);
    EXPECT_FALSE(r.image.TestFlashAccess());
    EXPECT_EQ(r.image.GetError(), kErrVerifyFirmware);
}

}  // namespace
