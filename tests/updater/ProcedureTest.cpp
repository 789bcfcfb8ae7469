// The whole update as the worker runs it, on virtual dongles of every interface version and virtual time:
// the order of the steps and what the user sees, the module EEPROM with its fresh identity, the restore
// library's calls, faults at every step, and a second run that brings a failed dongle back.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/flash/FlashLayout.h"
#include "tests/updater/ProcedureRig.h"
#include "updater/core/UpdateErrors.h"

using namespace tw::updater;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;
namespace fs = std::filesystem;

namespace {

struct ProcedureRig : UpdaterParts {
    RecordingView view;
    RecordingRestore restore;
    UpdateProcedure procedure{rig.devices, image, rig.clock, random, view, texts};
    UpdateJob job;

    ProcedureRig() {
        job.package.folder = temp.path();
        job.moduleName = "Desk Dongle";
        job.restore = &restore;
    }

    tw::sim::SimDongle& add(InterfaceVersion version) {
        tw::sim::DongleOptions options;
        options.version = version;
        return rig.bus.addDongle(options);
    }
    bool run() {
        view.shown.clear();
        return procedure.run(job);
    }
};

class FullRun : public ::testing::TestWithParam<InterfaceVersion> {};

TEST_P(FullRun, UpdatesTheDongleAndClosesTheWindow) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(GetParam());
    const auto start = r.rig.clock.now();
    ASSERT_TRUE(r.run()) << r.view.logText;
    const std::vector<std::string> expected = {"status 0",   "status 161", "status 131", "status 142", "status 164",
                                               "status 143", "status 144", "status 148", "status 162", "status 156",
                                               "box 156",    "status 149"};
    EXPECT_EQ(r.view.shown, expected);
    EXPECT_EQ(r.restore.calls, (std::vector<std::string>{"take", "restore"}));
    EXPECT_TRUE(r.view.closed);
    EXPECT_TRUE(r.view.buttonsEnabled);
    EXPECT_EQ(r.view.upper, 100);
    EXPECT_GE(r.rig.elapsedSince(start).count(), 3000 + 1000) << "the waits before the search and before closing";
    for (const char* line : {"Waiting...\n", "Open device......\n", "Reset BCM......[OK]\n", "Enable ROM......[OK]\n",
                             "Search FW......[OK]\n", "Success!!\n", "Programming ROM......[OK]\n",
                             "Verifying......[OK]\n", "Close disk.\n", "Close device.\n", "Reset DSP......[OK]\n"})
        EXPECT_GE(r.view.count(line), 1) << line;

    // The module's EEPROM holds the function-1 image with the module name and a fresh address.
    const auto image = tw::updater::sample::moduleImage(1);
    const auto eeprom = dongle.eeprom().bytes(0, 0x400);
    const tw::updater::sample::ModuleImageLayout layout;
    EXPECT_EQ(std::string(eeprom.begin() + layout.nameAt, eeprom.begin() + layout.nameAt + 11), "Desk Dongle");
    EXPECT_TRUE(std::all_of(eeprom.begin() + layout.nameAt + 11, eeprom.begin() + layout.nameAt + 17, [](auto b) { return b == 0; }));
    EXPECT_EQ(eeprom[layout.bdAddrAt + 5], 0xB3);
    for (std::size_t i = 0; i < eeprom.size(); ++i) {
        const bool identity = (i >= layout.bdAddrAt && i < layout.bdAddrAt + 6) || (i >= layout.nameAt && i <= layout.nameAt + 16);
        if (!identity) {
            ASSERT_EQ(eeprom[i], image[512 + i]) << i;
        }
    }
    EXPECT_TRUE(dongle.module().running()) << "the module runs again";
}

INSTANTIATE_TEST_SUITE_P(EveryInterface, FullRun,
                         ::testing::Values(InterfaceVersion::V21, InterfaceVersion::V14, InterfaceVersion::V10),
                         [](const auto& info) { return std::string(tw::sim::versionName(info.param)).replace(1, 1, "_"); });

TEST(Procedure, NoDongleAsksUntilCancel) {
    ProcedureRig r;
    r.view.retryAnswers = {true};
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.view.count("[0]\n"), 2);
    EXPECT_EQ(std::count(r.view.shown.begin(), r.view.shown.end(), "retry?"), 2);
    EXPECT_EQ(r.view.shown.back(), "status 132");
    EXPECT_TRUE(r.view.buttonsEnabled);
    EXPECT_FALSE(r.view.closed);
    EXPECT_EQ(r.restore.calls, std::vector<std::string>{"take"});
}

TEST(Procedure, DongleWithoutTableOfContents) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
    std::vector<std::uint8_t> blank(512, 0xFF);
    dongle.flash().write(0, blank);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.view.count("Upgrade fail(9)."), 1);
    EXPECT_EQ(r.view.count("Error Code : 0x00000009\n"), 1);
    EXPECT_TRUE(r.view.saw("box 171"));
    EXPECT_TRUE(r.view.buttonsEnabled);
    EXPECT_EQ(r.restore.calls, std::vector<std::string>{"take"}) << "nothing restored onto an unwritten dongle";
}

TEST(Procedure, AFailingStepEndsWithItsMessage) {
    struct Case {
        const char* what;
        FaultKind kind;
        CommandMatch match;
        std::string shown;
    };
    // 2.1 commands: 0xEB01/0x7FFF module reset, 0xEB04/0x7000 EEPROM access, 0xEB03 flash access.
    const Case cases[] = {
        {"module reset", FaultKind::NoReply, {0xEB01, 0x7FFF}, "box 134"},
        {"EEPROM access", FaultKind::NoReply, {0xEB04, 0x7000}, "box 135"},
        {"flash access", FaultKind::NoReply, {0xEB03, 0x7000}, "box 137"},
        {"flash test", FaultKind::NoReply, {0xEB02, 0x0002}, "box 171"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcedureRig r;
        tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
        dongle.faults().add(c.kind, c.match, 0, 1);
        EXPECT_FALSE(r.run());
        EXPECT_TRUE(r.view.saw(c.shown)) << ::testing::PrintToString(r.view.shown) << r.view.logText;
        EXPECT_TRUE(r.view.buttonsEnabled);
        EXPECT_FALSE(r.view.closed);
        dongle.faults().clear();
        EXPECT_TRUE(r.run()) << "a second run brings the dongle up\n" << r.view.logText;
    }
}

TEST(Procedure, FailedFlashWritesEndInTheAssessmentAndASecondRunMendsThem) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V14);
    dongle.faults().add(FaultKind::FlashEraseFail, {}, 0, -1);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.view.count("ERROR : Can't write SF.\n Retry["), 4);
    EXPECT_EQ(r.view.count("Upgrade fail(18)."), 1);
    EXPECT_EQ(r.view.count("Error Code : 0x00000012\n"), 1);
    EXPECT_TRUE(r.view.saw("box 171"));
    EXPECT_EQ(r.restore.calls, std::vector<std::string>{"take"});
    dongle.faults().clear();
    ASSERT_TRUE(r.run()) << r.view.logText;
    EXPECT_EQ(r.restore.calls, (std::vector<std::string>{"take", "take", "restore"}));
    EXPECT_EQ(r.image.GetWriteDelay(), 50u) << "the raised delay stays with the process";
}

TEST(Procedure, AFlippedBitOnReadBackCostsOneMoreAttemptAndNeverLandsInTheFlash) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
    const std::uint8_t kept = dongle.flash().bytes(300, 1)[0];
    // Once the flash test is over, the layout's read and the first read of the table of contents that
    // is written back come with byte 300 flipped.
    r.view.onStatus = [&](int number) {
        if (number == 164) dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB02, 0x8000}, 300 * 8, 2);
    };
    ASSERT_TRUE(r.run()) << r.view.logText;
    EXPECT_EQ(r.view.count("ERROR : Can't write SF.\n Retry[1].\n"), 1) << r.view.logText;
    EXPECT_EQ(r.view.count("Increase delay time 10mS between W/R.\n"), 1);
    EXPECT_EQ(dongle.flash().bytes(300, 1)[0], kept);
}

TEST(Procedure, UnpluggedInTheMiddleOfTheWrite) {
    for (const bool afterTheErase : {false, true}) {
        SCOPED_TRACE(afterTheErase ? "unplugged as the erased table of contents is written" : "during the flash test");
        ProcedureRig r;
        r.image.setLayoutKeep(r.temp.path() / "kept" / "flash-layout.bin");
        tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
        const auto unplug = [&] { dongle.faults().add(FaultKind::Unplug, CommandMatch{0xEB02, 0x0000}, 50, 1); };
        if (afterTheErase) {
            r.view.onStatus = [&](int number) {
                if (number == 164) unplug();
            };
        } else {
            unplug();
        }
        EXPECT_FALSE(r.run());
        EXPECT_TRUE(r.view.saw("box 171"));
        EXPECT_TRUE(r.view.buttonsEnabled);
        EXPECT_EQ(tw::flash::hasMarker(dongle.flash().bytes(0, 16).data(), tw::flash::kTocMarker), !afterTheErase);
        r.view.onStatus = nullptr;
        ASSERT_TRUE(r.run()) << r.view.logText;
        EXPECT_TRUE(tw::flash::hasMarker(dongle.flash().bytes(0, 16).data(), tw::flash::kTocMarker));
        EXPECT_FALSE(fs::exists(r.temp.path() / "kept" / "flash-layout.bin")) << "kept only until the dongle holds it";
    }
}

TEST(Procedure, EepromFailuresRetryWithAFreshIdentityAndFailTheRun) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
    dongle.faults().add(FaultKind::EepromWriteFail, {}, 0, -1);
    EXPECT_FALSE(r.run());
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(r.view.count("ROM program error. retry[" + std::to_string(attempt) + "]...\n"), 1);
    EXPECT_EQ(r.view.count("ROM program error. retry[5]"), 0);
    EXPECT_TRUE(r.view.saw("status 147"));
    EXPECT_FALSE(r.view.saw("status 148"));
    EXPECT_EQ(r.restore.calls, std::vector<std::string>{"take"});
    EXPECT_FALSE(r.view.closed);
    dongle.faults().clear();
    ASSERT_TRUE(r.run());
    EXPECT_EQ(dongle.eeprom().bytes(0x15, 1)[0], 0xB3);
}

TEST(Procedure, FailedRestoreKeepsTheWindowOpen) {
    ProcedureRig r;
    r.add(InterfaceVersion::V21);
    r.restore.restores = false;
    EXPECT_FALSE(r.run());
    EXPECT_TRUE(r.view.saw("box 163"));
    EXPECT_FALSE(r.view.saw("box 156"));
    EXPECT_FALSE(r.view.closed);
}

TEST(Procedure, WithoutTheRestoreLibraryTheUpdateStillRuns) {
    ProcedureRig r;
    r.add(InterfaceVersion::V21);
    r.job.restore = nullptr;
    ASSERT_TRUE(r.run());
    EXPECT_TRUE(r.view.saw("box 156"));
    EXPECT_EQ(r.view.shown.back(), "status 149");
    EXPECT_TRUE(r.restore.calls.empty());
}

TEST(Procedure, NamePlaceholderLongerThanTheField) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
    tw::updater::sample::ModuleImageLayout layout;
    layout.placeholder = 20;
    const auto apps = r.temp.path() / "Data" / "apps";
    const auto image = tw::updater::sample::moduleImage(1, layout);
    std::ofstream(apps / "BCM-001_C.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_TRUE(r.run()) << r.view.logText;
    const auto eeprom = dongle.eeprom().bytes(layout.nameAt, 24);
    EXPECT_EQ(std::string(eeprom.begin(), eeprom.begin() + 11), "Desk Dongle");
    EXPECT_TRUE(std::all_of(eeprom.begin() + 11, eeprom.begin() + 21, [](auto b) { return b == 0; }))
        << "21 bytes of the zero-padded name";
    EXPECT_EQ(eeprom[21], image[512 + layout.nameAt + 21]);
}

TEST(Procedure, WrongModuleImageSkipsTheEeprom) {
    ProcedureRig r;
    tw::sim::SimDongle& dongle = r.add(InterfaceVersion::V21);
    const auto before = dongle.eeprom().bytes(0, 0x400);
    std::ofstream(r.temp.path() / "Data" / "apps" / "BCM-001_C.BIN", std::ios::binary) << std::string(2048, 'x');
    ASSERT_TRUE(r.run());
    EXPECT_TRUE(r.view.saw("status 145"));
    EXPECT_EQ(dongle.eeprom().bytes(0, 0x400), before);
}

TEST(Package, NewestFirmwareByItsNumber) {
    TempFolder temp;
    UpdatePackage package{temp.path()};
    EXPECT_TRUE(package.newestFirmware().empty());
    fs::create_directories(package.dataFolder());
    for (const char* name : {"DSP-007.BIN", "DSP-012.BIN", "DSP-7.BIN", "DSP-099.bin", "dsp-100.BIN", "DSP-1x0.BIN"})
        std::ofstream(package.dataFolder() / name) << "x";
    EXPECT_EQ(package.newestFirmware().filename(), "DSP-099.bin");
    fs::remove(package.dataFolder() / "DSP-099.bin");
    EXPECT_EQ(package.newestFirmware().filename(), "DSP-012.BIN");
    EXPECT_EQ(package.defaultFirmware(), temp.path() / "Data" / "DSP-007.BIN");
}

TEST(Package, EnvironmentAndDeviceList) {
    TempFolder temp;
    UpdatePackage package{temp.path()};
    UpdateEnvironment defaults;
    defaults.read(package);
    EXPECT_EQ(defaults.maker, "TOVAK");
    fs::create_directories(temp.path() / "Q740SFW.ENV");
    std::ofstream(package.environmentFile()) << "comment\r\n.com:ACME\r\n.DVL:list.txt\r\n.SFL:flash\r\n";
    std::string list;
    for (int i = 0; i < 600; ++i) list += ".dev:1d54:b00" + std::to_string(i % 3) + ":Dongle " + std::to_string(i) + "\n";
    std::ofstream(temp.path() / "Q740SFW.ENV" / "list.txt") << "x\n" << list;
    UpdateEnvironment env;
    env.read(package);
    EXPECT_EQ(env.maker, "ACME");
    EXPECT_EQ(env.flashText, "flash");
    ASSERT_EQ(env.devices.size(), UpdateEnvironment::kMaxDevices);
    EXPECT_EQ(env.devices[1].vendor, 0x1D54);
    EXPECT_EQ(env.devices[1].product, 0xB001);
    EXPECT_EQ(env.devices[1].name, "Dongle 1");
}

TEST(Texts, KoreanTextsAreThreeHundredFurther) {
    SourceTexts texts;
    EXPECT_EQ(texts.text(131), "Searching device.....\n");
    texts.setKorean(true);
    EXPECT_EQ(texts.text(131), "\xec\x9e\xa5\xec\xb9\x98\xeb\xa5\xbc \xec\xb0\xbe\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4...\n");
    EXPECT_EQ(texts.text(158).substr(0, 3), "\xed\x94\x84");
}

}  // namespace
