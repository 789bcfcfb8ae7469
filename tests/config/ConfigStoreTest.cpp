// The configuration store against the virtual dongle: a blank dongle, one with a configuration, a damaged
// block, a hand-edited or oversized file, and the module manager's configuration halves.
#include <gtest/gtest.h>

#include <chrono>

#include "lib/settings/AppSettings.h"
#include "lib/settings/IniFile.h"
#include "tests/config/ConfigRig.h"

using tw::sim::CommandMatch;
using tw::sim::FaultKind;

namespace {

std::size_t keyCount(const std::string& text) {
    CIniFileW ini;
    ini.LoadText(text);
    std::size_t count = 0;
    for (const auto& [name, section] : ini.GetSections()) count += section.GetKeys().size();
    return count;
}

std::uint32_t checksumOf(const std::string& text) {
    return checksum::of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The dongle's block and the file hold the same text, and the header describes it.
void expectInStep(const ConfigRig& r) {
    const std::string text = r.fileText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(r.blockText(), text);
    const auto h = r.blockHeader();
    EXPECT_TRUE(h.hasSignature());
    EXPECT_EQ(h.checkFlag, 1);
    EXPECT_EQ(h.formatVersion, 1);
    EXPECT_EQ(h.dataOffset, 512u);
    EXPECT_EQ(h.dataSize, text.size());
    EXPECT_EQ(h.dataChecksum, checksumOf(text));
}

const char kDongleText[] =
    "[HOTKEY]\r\nAlias1=Tablet\r\nBDAddr1=00:0a:77:5e:00:11\r\nClient1=Control+F1\r\n"
    "[SYSTEM]\r\nDeviceFunc=2\r\nKeyMapVer=2.0\r\nLEDOnOff=2\r\n";

}  // namespace

TEST(ConfigStore, BlankDongleGetsTheDefaultsOnBothSides) {
    ConfigRig r;
    SetRecovery(true);
    SetLangID(2);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    EXPECT_EQ(keyCount(r.fileText()), 33u);
    EXPECT_EQ(GetLangID(), 0);
    EXPECT_FALSE(GetRecovery());
    expectInStep(r);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SPECIAL_Group2),
              L"0,255,255,255,255,255,255,255,255,255,255,255,255");
    EXPECT_EQ(r.config().GetConfigValueDW(0, MOUSE_Speed), 18u);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_KeyMapVer), L"2.0");
}

TEST(ConfigStore, TheDonglesCopyIsTheMaster) {
    ConfigRig r;
    r.writeBlock(kDongleText);
    // A file edited by hand, so that it no longer matches the dongle.
    WriteFile(r.file(), "[SYSTEM]\r\nLEDOnOff=1\r\nDeviceFunc=3\r\n");
    ASSERT_EQ(r.config().InitConfig(0), 0);
    EXPECT_EQ(r.fileText(), kDongleText);
    EXPECT_EQ(r.config().GetConfigValueDW(0, SYSTEM_LEDOnOff), 2u);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, HOTKEY_Alias1), L"Tablet");
    EXPECT_TRUE(r.notices.notices().empty());

    // A change goes to the file and then to the dongle; the next start finds both equal.
    r.config().SetConfigValue(0, HOTKEY_Alias1, std::wstring_view(L"Phone"));
    r.config().SetModified();
    ASSERT_EQ(r.config().UpdateConfig(0, true), 0);
    EXPECT_FALSE(r.config().IsModified());
    expectInStep(r);
    r.restart();
    ASSERT_EQ(r.config().InitConfig(0), 0);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, HOTKEY_Alias1), L"Phone");
    expectInStep(r);
}

TEST(ConfigStore, DamagedBlockOfADongleNewToThisPCIsReplacedByTheDefaultsOnBothSides) {
    struct Case {
        const char* what;
        std::uint32_t checksumDelta;
        std::uint32_t dataSize;
        const char* file;  // what the PC holds; null: no file
    };
    const std::string text = kDongleText;
    const auto size = static_cast<std::uint32_t>(text.size());
    const Case cases[] = {
        {"checksum differs", 1, size, nullptr},
        {"size shorter than the text", 0, size - 5, nullptr},
        {"the PC's file is another dongle's", 1, size, "[SYSTEM]\r\nDeviceMac=00:00:00:00:00:01\r\nLEDOnOff=2\r\n"},
        {"the PC's file names no dongle", 1, size, "[SYSTEM]\r\nDeviceMac=ff:ff:ff:ff:ff:ff\r\nLEDOnOff=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigRig r;
        r.writeBlock(text, checksumOf(text) + c.checksumDelta, c.dataSize);
        if (c.file) WriteFile(r.file(), c.file);
        ASSERT_EQ(r.config().InitConfig(0), 0);
        EXPECT_EQ(keyCount(r.fileText()), 33u);
        EXPECT_EQ(r.config().GetConfigValueDW(0, SYSTEM_LEDOnOff), 1u);
        expectInStep(r);
    }
}

TEST(ConfigStore, LostOrDamagedBlockIsWrittenAgainFromThisDonglesCopyOnThePC) {
    struct Case {
        const char* what;
        void (*damage)(ConfigRig& r);
    };
    const Case cases[] = {
        {"save cut short after the erase",
         [](ConfigRig& r) {
             r.f.dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB02, 0x0000}, 0, -1);
             EXPECT_NE(r.config().UpdateConfig(0, true), 0);
             r.f.dongle.faults().clear();
             EXPECT_FALSE(r.blockHeader().hasSignature()) << "the header sector is programmed last";
         }},
        {"block damaged on the dongle",
         [](ConfigRig& r) {
             ASSERT_EQ(r.config().UpdateConfig(0, true), 0);
             r.writeBlock(kDongleText, checksumOf(kDongleText) + 1, sizeof kDongleText - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigRig r;
        ASSERT_EQ(r.config().InitConfig(0), 0);
        ASSERT_EQ(r.f.manager.RecordDeviceMac(0), 0);
        EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_DeviceMac), L"00:0a:77:5e:00:01");
        r.config().SetConfigValue(0, HOTKEY_Alias1, std::wstring_view(L"Tablet"));
        c.damage(r);

        r.restart();
        ASSERT_EQ(r.config().InitConfig(0), 0);
        EXPECT_EQ(r.config().GetConfigValueSZ(0, HOTKEY_Alias1), L"Tablet");
        expectInStep(r);
    }
}

TEST(ConfigStore, HeaderWithATextSizeBeyondTheBlockLeavesDongleAndFileAlone) {
    ConfigRig r;
    r.writeBlock(kDongleText);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    const std::string edited = std::string(kDongleText) + "[EXTRA]\r\nNote=mine\r\n";
    WriteFile(r.file(), edited);
    r.writeBlock(kDongleText, checksumOf(kDongleText), 3585);
    const auto block = r.block();
    r.restart();
    EXPECT_EQ(r.config().InitConfig(0), static_cast<std::int32_t>(0x80000000));
    EXPECT_EQ(r.fileText(), edited);
    EXPECT_EQ(r.block(), block);
}

TEST(ConfigStore, BlockWithoutChecksumIsTakenAsItStands) {
    ConfigRig r;
    r.writeBlock(kDongleText, 0, sizeof kDongleText - 1);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    EXPECT_EQ(r.fileText(), kDongleText);
}

TEST(ConfigStore, AFailedDongleReadKeepsTheFile) {
    ConfigRig r;
    r.writeBlock(kDongleText);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    const std::string edited = std::string(kDongleText) + "[EXTRA]\r\nNote=mine\r\n";
    WriteFile(r.file(), edited);
    r.f.dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB02, 0x8000}, 0, -1);
    EXPECT_NE(r.config().UpdateConfig(0, false), 0);
    EXPECT_EQ(r.fileText(), edited);
}

TEST(ConfigStore, OversizedFileIsToldAndTheDongleKeepsItsBlock) {
    ConfigRig r;
    r.writeBlock(kDongleText);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    const auto before = r.block();
    WriteFile(r.file(), "[SYSTEM]\r\nNote=" + std::string(3585 - 17, 'x') + "\r\n");
    ASSERT_EQ(std::filesystem::file_size(r.file()), 3585u);
    EXPECT_EQ(r.config().SaveConfigFile(0), static_cast<std::int32_t>(0x80000000));
    ASSERT_EQ(r.notices.notices().size(), 1u);
    EXPECT_EQ(r.notices.notices()[0].text, "There is not enough space to save the configuration file.");
    EXPECT_EQ(r.block(), before);
}

TEST(ConfigStore, DongleWithoutItsMemoryLayoutIsNotReadyAfterFiveTries) {
    tw::sim::DongleOptions options;
    options.flash.blank = true;
    ConfigRig r(options);
    const auto start = r.f.rig.clock.now();
    EXPECT_EQ(r.config().InitConfig(0), static_cast<std::int32_t>(0x800400A0));
    EXPECT_EQ(r.f.rig.elapsedSince(start) / std::chrono::seconds(1), 4);
    EXPECT_FALSE(std::filesystem::exists(r.file()));
}

TEST(ConfigStore, OpenDatesFillTheFirstEmptyOfFive) {
    ConfigRig r;
    ASSERT_EQ(r.config().InitConfig(0), 0);
    const wchar_t* days[] = {L"2026-01-01", L"2026-01-02", L"2026-01-03", L"2026-01-04", L"2026-01-05"};
    r.config().SetConfigValue(0, SYSTEM_OpenDate2, std::wstring_view(L"2025-12-31"));
    EXPECT_TRUE(r.config().RecordOpenDate(0, days[0]));
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_OpenDate1), days[0]);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_OpenDate2), L"2025-12-31");
    expectInStep(r);  // each date is saved at once
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(r.config().RecordOpenDate(0, days[i]));
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_OpenDate5), days[3]);
    EXPECT_FALSE(r.config().RecordOpenDate(0, days[4]));
}
