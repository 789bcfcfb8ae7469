// What the restore object takes from Lib/restore.tk, what it tells the user, and how its restore fails.
#include <gtest/gtest.h>

#include <string>

#include "lib/base/Utf8Text.h"
#include "platform/sys/SystemServices.h"
#include "restore/VersionNumber.h"
#include "tests/restore/RestoreRig.h"

namespace {

using tw::sim::InterfaceVersion;

std::u16string Name(void (ITWRestore::*getter)(char16_t*), ITWRestore& restore) {
    char16_t buffer[ITWRestore::kNameUnits];
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    (restore.*getter)(buffer);
    EXPECT_EQ(buffer[ITWRestore::kNameUnits - 1], u'\0');
    return buffer;
}

TEST(RestoreSettings, UserBackupIsOnOnlyForExactlyOne) {
    struct Case {
        const char* file;
        bool backup;
        bool toldMissing;
    };
    const Case cases[] = {
        {"[COMMON]\nUserBackup=1\n", true, false},
        {"[common]\nuserbackup=1\n", true, false},
        {"[COMMON]\nUserBackup=1 \n", false, false},
        {"[COMMON]\nUserBackup=0\n", false, false},
        {"[COMMON]\nUserBackup=\n", false, true},
        {"[NAME]\nBluetooth=x\n", false, true},
        {nullptr, false, true},
    };
    RestoreRig rig;
    for (const Case& c : cases) {
        if (c.file) {
            rig.writeSettings(c.file);
        } else {
            std::filesystem::remove(rig.program.path() / CRestoreSettings::kFileName);
        }
        const auto before = rig.notices.notices().size();
        rig.run();
        EXPECT_EQ(rig.restore->IsUserBackup(), c.backup) << (c.file ? c.file : "no file");
        const auto notices = rig.notices.notices();
        ASSERT_EQ(notices.size(), before + (c.toldMissing ? 1 : 0)) << (c.file ? c.file : "no file");
        if (c.toldMissing) {
            EXPECT_EQ(notices.back().text, "Can't find restore.tk!");
        }
    }
}

TEST(RestoreSettings, TheUpdatersNamesAndSwitches) {
    RestoreRig rig(InterfaceVersion::V21,
                   "[COMMON]\nUserBackup=1\nAutoExec=1\nSkipLog=yes\n[NAME]\n"
                   "Bluetooth=0123456789abcdefghijABCDEFGHIJklmnopqrst\nVolume=Tarnwick\n"
                   "Execute=Ca\xC3\xB1on \xF0\x9F\x98\x80 agent\n");
    ITWRestore& restore = *rig.restore;
    EXPECT_EQ(Name(&ITWRestore::GetBluetoothName, restore), u"0123456789abcdefghijABCDEFGHIJ");
    EXPECT_EQ(Name(&ITWRestore::GetVolumeName, restore), u"Tarnwick");
    EXPECT_EQ(Name(&ITWRestore::GetExecuteName, restore), u"Ca\u00F1on \U0001F600 agent");
    EXPECT_TRUE(restore.IsAutoExec());
    EXPECT_FALSE(restore.IsSkipLog());

    rig.writeSettings(
        "[COMMON]\nUserBackup=1\nSkipLog=1\n[NAME]\nBluetooth=\xF0\x9F\x98\x80"
        "23456789012345678901234567890\n");
    rig.run();
    EXPECT_FALSE(rig.restore->IsAutoExec());
    EXPECT_TRUE(rig.restore->IsSkipLog());
    // 30 units would end inside the last character: it is left out whole.
    EXPECT_EQ(Name(&ITWRestore::GetBluetoothName, *rig.restore),
              u"\U0001F600"
              u"2345678901234567890123456789");
    EXPECT_EQ(Name(&ITWRestore::GetVolumeName, *rig.restore), u"");
}

TEST(RestoreSettings, TheTakeRemovesTheAgentsAutoStartEntry) {
    RestoreRig rig(InterfaceVersion::V21, "[COMMON]\nUserBackup=1\n[NAME]\nExecute=VandroAir\n");
    auto& entries = tw::sys::autoStart();
    ASSERT_TRUE(entries.add("VandroAir", "/opt/VandroAir/VandroAir", {"-as"}));
    ASSERT_TRUE(entries.add("Other", "/usr/bin/other", {}));
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    EXPECT_FALSE(entries.isRegistered("VandroAir"));
    EXPECT_TRUE(entries.isRegistered("Other"));
}

TEST(RestoreFailures, NoDongleTakesNothingAndFailsTheRestoreWithoutAMessage) {
    RestoreRig rig;
    rig.dongle().unplug();
    const auto start = rig.clock.now();
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    EXPECT_FALSE(std::filesystem::exists(rig.config->GetConfigFileName(0)));
    EXPECT_FALSE(rig.restore->RestoreUserInfo());
    EXPECT_TRUE(rig.notices.notices().empty());
    EXPECT_EQ(rig.clock.now(), start);
}

TEST(RestoreFailures, AFailedNameWriteIsShownAndLeavesTheConfigurationOffTheDongle) {
    RestoreRig rig;
    rig.configure({{L"HOTKEY", L"Alias1", L"Tablet"}});
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    rig.dongle().faults().add(tw::sim::FaultKind::EepromWriteFail, {}, 0, 1000);
    EXPECT_FALSE(rig.restore->RestoreUserInfo());
    const auto notices = rig.notices.notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "0x80000000");
    EXPECT_EQ(rig.dongleText(), "");
    // The PC still holds the user's settings for the next try.
    rig.dongle().faults().clear();
    rig.run();
    EXPECT_TRUE(rig.restore->RestoreUserInfo());
    EXPECT_EQ(rig.dongleValue(L"HOTKEY", L"Alias1"), L"Tablet");
}

TEST(VersionNumber, DigitsInOrderScaledToFourPlaces) {
    const std::pair<const wchar_t*, std::optional<std::uint16_t>> cases[] = {
        {L"2.3.1", 2310},        {L"2.35", 2350},        {L"2.2", 2200},   {L"2.4", 2400},
        {L"2.3.5.7", 2357},      {L"10.2", 1020},        {L"v2.3b", 2300}, {L"", std::nullopt},
        {L"beta", std::nullopt}, {L"0.0", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(VersionNumber(text), number) << tw::Utf8FromWide(text);
}

}  // namespace
