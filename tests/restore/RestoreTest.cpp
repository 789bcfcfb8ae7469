// The restore library's take and restore against the virtual dongle daemon: what a firmware update erases
// comes back, older data are brought up to date, and nothing the user had is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/base/Utf8Text.h"
#include "lib/keys/KeyMapV10.h"
#include "lib/settings/ConfigChecksum.h"
#include "tests/restore/RestoreRig.h"
#include "tests/settings/FileText.h"

namespace {

using tw::sim::InterfaceVersion;

const BDAddr kNewAddress{0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

// The settings a user leaves on the dongle; Version 2.4 asks for no adjustment of older data.
const std::vector<RestoreRig::Value> kUserSettings = {
    {L"SYSTEM", L"Version", L"2.4.0.0"},
    {L"SYSTEM", L"DeviceName", L"Desk dongle"},
    {L"SYSTEM", L"LEDOnOff", L"2"},
    {L"HOTKEY", L"Client1", L"Control+F1"},
    {L"HOTKEY", L"Alias1", L"Tablet"},
    {L"HOTKEY", L"BDAddr1", L"11:22:33:44:55:66"},
    {L"SYSTEM", L"OpenDate1", L"2023-01-05"},
    {L"SPECIAL", L"Group2", L"1,5,6,255,255,255,255,255,255,255,255,255,255,"},
};

// The text a restore leaves on the dongle: the user's text with the program version cleared (the agent
// records its own at its next start) and the dongle's new address.
std::string RestoredText(const std::string& before, const BDAddr& address) {
    CIniFileW ini;
    ini.LoadText(before);
    ini.AddSection(L"SYSTEM")->AddKey(L"Version")->SetValue(L"");
    ini.AddSection(L"SYSTEM")->AddKey(L"DeviceMac")->SetValue(CConfigMgr::convertBYTE2Mac(address));
    return ini.SaveText();
}

struct Dongle {
    const char* name;
    InterfaceVersion version;
};
void PrintTo(const Dongle& d, std::ostream* out) {
    *out << d.name;
}

class RestoreRoundTrip : public ::testing::TestWithParam<Dongle> {};

TEST_P(RestoreRoundTrip, TheUsersSettingsAndKeyMapsComeBackByteForByte) {
    RestoreRig rig(GetParam().version);
    rig.configure(kUserSettings);
    rig.mapKeys();
    const std::string text = rig.dongleText();
    const auto maps = rig.keyMapAreas();

    rig.run();
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    rig.update(kNewAddress);
    ASSERT_NE(rig.keyMapAreas(), maps);
    EXPECT_TRUE(rig.restore->RestoreUserInfo());

    EXPECT_EQ(rig.keyMapAreas(), maps);
    EXPECT_EQ(rig.dongleText(), RestoredText(text, kNewAddress));
    EXPECT_EQ(ReadFile(rig.config->GetConfigFileName(0)), rig.dongleText());
    EXPECT_EQ(EepromName(rig), "Desk dongle");
    EXPECT_EQ(rig.restore->RestoredAddress(), kNewAddress);
    EXPECT_TRUE(rig.notices.notices().empty());
}

INSTANTIATE_TEST_SUITE_P(Interfaces, RestoreRoundTrip,
                         ::testing::Values(Dongle{"V10", InterfaceVersion::V10},
                                           Dongle{"V14", InterfaceVersion::V14},
                                           Dongle{"V21", InterfaceVersion::V21}),
                         [](const auto& info) { return std::string(info.param.name); });

// An update that stopped after erasing the user areas (or left a block half-written), and the user runs
// the updater again: the second take finds nothing good on the dongle and must keep the PC's copies.
enum class Leftover { Blank, Damaged, Unreadable };
const char* Name(Leftover leftover) {
    switch (leftover) {
        case Leftover::Blank:
            return "Blank";
        case Leftover::Damaged:
            return "Damaged";
        case Leftover::Unreadable:
            return "Unreadable";
    }
    return "";
}
void PrintTo(Leftover leftover, std::ostream* out) {
    *out << Name(leftover);
}

class NothingLost : public ::testing::TestWithParam<Leftover> {};

TEST_P(NothingLost, UpdateFailsAndTheUserRunsTheUpdaterAgain) {
    RestoreRig rig;
    rig.configure(kUserSettings);
    rig.mapKeys();
    const std::string text = rig.dongleText();
    const auto maps = rig.keyMapAreas();

    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update();  // and the update fails here
    if (GetParam() == Leftover::Damaged) {
        // A block whose text does not match its checksum.
        const std::string half = "[SYSTEM]\r\nLang=1\r\n";
        tw::flash::USER0_HDR header;
        std::memcpy(header.signature.data(), "BTC CONFIX", 10);
        header.checkFlag = 1;
        header.dataOffset = 512;
        header.dataSize = static_cast<std::uint32_t>(half.size());
        header.dataChecksum = 12345;
        std::vector<std::uint8_t> block(4096, 0);
        header.toBytes(std::span<std::uint8_t, 128>(block.data(), 128));
        std::copy(half.begin(), half.end(), block.begin() + 512);
        rig.dongle().flash().write(rig.userStart(), block);
    }
    // Erased whole and nothing written yet: not even the flash layout is there.
    if (GetParam() == Leftover::Unreadable) rig.dongle().flash().fill(0xFF);
    const std::string file = ReadFile(rig.config->GetConfigFileName(0));
    const std::string winMap = ReadFile(IKeyMap::GetKeymapWinFileName(0));

    rig.run();
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    EXPECT_EQ(ReadFile(rig.config->GetConfigFileName(0)), file);
    EXPECT_EQ(ReadFile(IKeyMap::GetKeymapWinFileName(0)), winMap);
    rig.update(kNewAddress);
    EXPECT_TRUE(rig.restore->RestoreUserInfo());

    EXPECT_EQ(rig.keyMapAreas(), maps);
    EXPECT_EQ(rig.dongleText(), RestoredText(text, kNewAddress));
}

INSTANTIATE_TEST_SUITE_P(Leftovers, NothingLost,
                         ::testing::Values(Leftover::Blank, Leftover::Damaged, Leftover::Unreadable),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(Restore, ANewDongleWithoutAnyCopyOnThePcStartsFromDefaults) {
    RestoreRig rig;
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    EXPECT_TRUE(rig.restore->RestoreUserInfo());
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"LEDOnOff"), L"1");
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"KeyMapVer"), L"2.0");
}

// Data written by older versions of the agent are adjusted by the version recorded with them.
struct Upgrade {
    const char* name;
    const wchar_t* version;
    std::uint32_t functionAfter;  // the configured function was 1
    const wchar_t* autoPathAfter;
    bool keyMapCleared;
};

void PrintTo(const Upgrade& c, std::ostream* out) {
    *out << c.name;
}

class OlderData : public ::testing::TestWithParam<Upgrade> {};

TEST_P(OlderData, AreAdjustedByTheirVersion) {
    const Upgrade& c = GetParam();
    RestoreRig rig;
    auto settings = kUserSettings;
    settings.push_back({L"SYSTEM", L"Version", c.version});
    settings.push_back({L"SYSTEM", L"AutoPath", L"/opt/tarnwick/VandroAir"});
    rig.configure(settings);
    rig.mapKeys();
    const auto maps = rig.keyMapAreas();

    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    ASSERT_TRUE(tw::sys::autoStart().add("VandroAir", "/opt/tarnwick/VandroAir/VandroAir", {"-as"}));
    rig.update();
    ASSERT_TRUE(rig.restore->RestoreUserInfo());

    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"DeviceFunc"), std::to_wstring(c.functionAfter));
    EXPECT_EQ(LoadedFunction(rig), static_cast<int>(c.functionAfter));
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"AutoPath"), c.autoPathAfter);
    const auto areas = rig.keyMapAreas();
    EXPECT_EQ(std::all_of(areas.begin(), areas.begin() + 4096, [](auto b) { return b == 0; }),
              c.keyMapCleared);
    EXPECT_EQ(std::equal(areas.begin(), areas.end(), maps.begin()), !c.keyMapCleared);
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"Version"), L"");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OlderData,
    ::testing::Values(
        Upgrade{"V2_2", L"2.2", 2, L"/opt/tarnwick", true},
        Upgrade{"V2_3_1", L"2.3.1", 1, L"/opt/tarnwick", true},
        Upgrade{"V2_35", L"2.35", 1, L"/opt/tarnwick/VandroAir", false},
        Upgrade{"V2_4", L"2.4", 1, L"/opt/tarnwick/VandroAir", false},
        // No version: the data were brought up to date by a restore the agent has not yet followed.
        Upgrade{"Empty", L"", 1, L"/opt/tarnwick/VandroAir", false},
        Upgrade{"NoDigits", L"beta", 1, L"/opt/tarnwick/VandroAir", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Restore, AnOtherDeviceFunctionIsLoadedAgainBeforeTheNameIsWritten) {
    RestoreRig rig;
    auto settings = kUserSettings;
    settings.push_back({L"SYSTEM", L"DeviceFunc", L"3"});
    rig.configure(settings);
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update(kNewAddress);
    ASSERT_EQ(LoadedFunction(rig), 1);
    ASSERT_TRUE(rig.restore->RestoreUserInfo());

    EXPECT_EQ(LoadedFunction(rig), 3);
    EXPECT_EQ(EepromName(rig), "Desk dongle");
    // The function change gives the module an address of its own: the first byte plus one.
    const BDAddr changed{0x23, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(rig.restore->RestoredAddress(), changed);
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"DeviceMac"), CConfigMgr::convertBYTE2Mac(changed));
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"DeviceFunc"), L"3");
}

TEST(Restore, AFormat10KeyMapBecomesGroupOneOfAFormat20Map) {
    RestoreRig rig;
    auto settings = kUserSettings;
    settings.push_back({L"SYSTEM", L"KeyMapVer", L""});
    settings.push_back({L"SYSTEM", L"KeyMapNum", L"2"});
    rig.configure(settings);
    {
        ASSERT_EQ(rig.trans.Device_Connect(), 0);
        ASSERT_TRUE(rig.memory->RefreshMemInfo(0));
        CKeyMapV10 old(*rig.memory, *rig.config, rig.notices, rig.language);
        old.SetKeyMapInfo(0, 0, 0x41, 1, 0, 0x41, 4, 2, 0x1E, 30);
        old.SetKeyMapInfo(0, 0, 0x70, 1, 1, 0x70, 58, 0, 0x3B, 59);
        ASSERT_EQ(old.Save(0), 0);
        rig.trans.Device_DisConnect();
    }
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    ASSERT_TRUE(rig.restore->RestoreUserInfo());

    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"KeyMapVer"), L"2.0");
    ASSERT_EQ(rig.trans.Device_Connect(), 0);
    CKeyMapV20 map(*rig.memory, *rig.config, rig.notices, rig.language);
    ASSERT_EQ(map.Load(0), 0);
    map.ActiveKeymapGrp(0);
    ASSERT_TRUE(map.IsValidKey(0, 0x41));
    EXPECT_EQ(map.GetMapMaskTo(0, 0x41), 2);
    EXPECT_EQ(map.GetMapVKeyTo(0, 0x41), 0x1E);
    EXPECT_EQ(map.GetMapKeyTo(0, 0x41), 30);
    ASSERT_TRUE(map.IsValidKey(0, 0x70));
    EXPECT_EQ(map.GetMapMaskFrom(0, 0x70), 1);
    EXPECT_EQ(map.GetMapKeyFrom(0, 0x70), 58);
    EXPECT_EQ(map.GetMapVKeyTo(0, 0x70), 0x3B);
    map.ActiveKeymapGrp(1);
    EXPECT_FALSE(map.IsValidKey(0, 0x41));
}

TEST(Restore, WithoutUserBackupTheDongleStartsAfreshKeepingItsOpenDates) {
    RestoreRig rig(InterfaceVersion::V21, RestoreRig::kBackupOff);
    auto settings = kUserSettings;
    const wchar_t* const dates[] = {L"OpenDate2", L"OpenDate3", L"OpenDate4", L"OpenDate5"};
    for (int i = 0; i < 4; ++i)
        settings.push_back({L"SYSTEM", dates[i], L"2023-02-0" + std::to_wstring(i + 2)});
    rig.configure(settings);
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    ASSERT_TRUE(rig.restore->RestoreUserInfo());

    CIniFileW defaults;
    {
        CConfigMgr fresh(*rig.memory, rig.notices, rig.language);
        ASSERT_TRUE(fresh.Config_MakeDefault(1));
        defaults.LoadText(fresh.GetConfigText(1));
    }
    defaults.AddSection(L"SYSTEM")->AddKey(L"OpenDate1")->SetValue(L"2023-01-05");
    for (int i = 0; i < 4; ++i)
        defaults.AddSection(L"SYSTEM")->AddKey(dates[i])->SetValue(L"2023-02-0" + std::to_wstring(i + 2));
    EXPECT_EQ(rig.dongleText(), defaults.SaveText());
}

TEST(Restore, WithoutUserBackupTheOpenDatesSurviveAnUpdateThatWipedTheFlash) {
    RestoreRig rig(InterfaceVersion::V21, RestoreRig::kBackupOff);
    rig.configure(kUserSettings);
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.dongle().flash().fill(0xFF);  // the update stopped before it wrote anything back

    rig.run();
    EXPECT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    ASSERT_TRUE(rig.restore->RestoreUserInfo());
    EXPECT_EQ(rig.dongleValue(L"SYSTEM", L"OpenDate1"), L"2023-01-05");
}

}  // namespace
