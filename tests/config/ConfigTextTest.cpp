// The configuration store's memory side: read rules, special-key groups, modifier flags, mouse settings,
// BD address text, the checksum and the fixed lists. No dongle is needed for any of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigChecksum.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/TWDevice.h"
#include "lib/base/Utf8Text.h"
#include "platform/input/IPointer.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/settings/XdgFolders.h"

namespace {

class FakePointer final : public tw::input::IPointer {
  public:
    tw::input::PointerAcceleration accel{4, 8, 2};
    int speedValue = 12;
    bool refuse = false;

    bool position(int&, int&) override { return false; }
    bool warp(int, int) override { return false; }
    bool primaryMonitor(int&, int&, int&, int&) override { return false; }
    bool acceleration(tw::input::PointerAcceleration& value) override {
        value = accel;
        return !refuse;
    }
    bool setAcceleration(const tw::input::PointerAcceleration& value) override {
        if (!refuse) accel = value;
        return !refuse;
    }
    bool speed(int& value) override {
        value = speedValue;
        return !refuse;
    }
    bool setSpeed(int value) override {
        if (!refuse) speedValue = value;
        return !refuse;
    }
};

class ConfigText : public ::testing::Test {
  protected:
    XdgFolders xdg;
    CTWDevice devices;
    CTkAccMem memory{devices};
    NoticeRecorder notices;
    CLangLibrary language;
    CConfigMgr config{memory, notices, language};

    std::wstring storedText() { return tw::WideFromUtf8(config.GetConfigText(0)); }
};

std::uint32_t checksumOf(const std::string& text) {
    return checksum::of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

TEST(ConfigChecksum, FollowsTheByteRecurrence) {
    EXPECT_EQ(checksumOf(""), 0u);
    EXPECT_EQ(checksumOf("abc"), 413u);
    // Order matters, so a swapped pair of bytes is seen.
    EXPECT_NE(checksumOf("ab"), checksumOf("ba"));
}

TEST_F(ConfigText, ReadRulesFallBackAndWriteTheDefaultBack) {
    struct Case {
        ConfigList key;
        const wchar_t* stored;  // null: the key is missing
        const wchar_t* read;
        const wchar_t* storedAfter;  // null: still missing
    };
    const Case cases[] = {
        {SYSTEM_LEDOnOff, L"0", L"1", L"1"},
        {SYSTEM_LEDOnOff, L"2", L"2", L"2"},
        {SYSTEM_Lang, L"0", L"1", L"1"},
        {SYSTEM_DeviceFunc, L"abc", L"1", L"1"},
        {SYSTEM_KeyMapUse, nullptr, L"1", L"1"},
        {HOTKEY_Name, L"", L"Shift+Up", L"Shift+Up"},
        {HOTKEY_Name, L"Ctrl+Up", L"Ctrl+Up", L"Ctrl+Up"},
        {SYSTEM_DeviceName, nullptr, L"Vandro Air", L"Vandro Air"},
        {SYSTEM_FontName, L"Sans", L"MS UI Gothic", L"Sans"},
        {SYSTEM_FontSize, L"20", L"12", L"20"},
        {SPECIAL_GroupName3, nullptr, L"Group3", L"Group3"},
        {SPECIAL_GroupName1, L"Media", L"Media", L"Media"},
        {HOTKEY_DiscUse, nullptr, L"", nullptr},
        {MOUSE_Speed, L"x", L"x", L"x"},
    };
    for (const Case& c : cases) {
        const ConfigKeyInfo& info = *configKeyInfo(c.key);
        SCOPED_TRACE(std::wstring(info.key) + L"=" + (c.stored ? c.stored : L"(missing)"));
        CConfigMgr fresh{memory, notices, language};
        if (c.stored) fresh.SetConfigValue(0, c.key, std::wstring_view(c.stored));
        EXPECT_EQ(fresh.GetConfigValueSZ(0, c.key), c.read);
        const std::wstring text = tw::WideFromUtf8(fresh.GetConfigText(0));
        const std::wstring line = std::wstring(info.key) + L"=";
        if (c.storedAfter) {
            EXPECT_NE(text.find(line + c.storedAfter + L"\r\n"), std::wstring::npos) << text;
        } else {
            EXPECT_EQ(text.find(line), std::wstring::npos) << text;
        }
    }
}

TEST_F(ConfigText, NumbersReadAsDecimalAndAnythingElseAsZero) {
    const std::pair<const wchar_t*, std::uint32_t> cases[] = {{L"18", 18},
                                                              {L"  7", 7},
                                                              {L"12abc", 12},
                                                              {L"", 0},
                                                              {L"-1", 0},
                                                              {L"99999999999", 0},
                                                              {L"4294967295", 0xFFFFFFFF}};
    for (const auto& [text, value] : cases) {
        config.SetConfigValue(0, MOUSE_Speed, std::wstring_view(text));
        EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_Speed), value) << text;
    }
    config.SetConfigValue(0, SYSTEM_Boot, 5u);
    EXPECT_EQ(config.GetConfigValueSZ(0, SYSTEM_Boot), L"1");
}

TEST_F(ConfigText, KeyMapVersionIsDeviceZerosAndOtherDevicesKeepTheirOwnText) {
    config.SetConfigValue(0, SYSTEM_KeyMapVer, std::wstring_view(L"2.0"));
    config.SetConfigValue(3, SYSTEM_KeyMapVer, std::wstring_view(L""));
    config.SetConfigValue(3, HOTKEY_Alias2, std::wstring_view(L"Phone"));
    EXPECT_EQ(config.GetConfigValueSZ(3, SYSTEM_KeyMapVer), L"2.0");
    EXPECT_EQ(config.GetConfigValueSZ(3, HOTKEY_Alias2), L"Phone");
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Alias2), L"");
    // Device indexes beyond the six have no text: reads are empty, writes go nowhere.
    config.SetConfigValue(6, HOTKEY_Alias2, std::wstring_view(L"Lost"));
    EXPECT_EQ(config.GetConfigValueSZ(6, HOTKEY_Alias2), L"");
    EXPECT_EQ(config.GetConfigValueDW(6, SYSTEM_LEDOnOff), 1u);
}

TEST_F(ConfigText, SettingTheLanguageAlsoSetsTheUsersLanguage) {
    config.SetConfigValue(0, SYSTEM_Lang, 2u);
    EXPECT_EQ(GetLangID(), 2);
}

TEST_F(ConfigText, AnySectionAndKeyByName) {
    config.SetValueText(0, L"system", L"ledonoff", L"0");
    EXPECT_EQ(config.GetValueText(0, L"SYSTEM", L"LEDOnOff"), L"1");  // a known key reads through its rule
    config.SetValueText(0, L"EXTRA", L"Note", L"kept");
    EXPECT_EQ(config.GetValueText(0, L"extra", L"note"), L"kept");
    EXPECT_EQ(config.GetValueText(0, L"EXTRA", L"Missing"), L"");
}

TEST_F(ConfigText, SpecialKeyGroupsDecodeAndEncode) {
    config.SetConfigValue(0, SPECIAL_Group1, std::wstring_view(L"1,5,6,7,8,9,10,11,12,13,14,15,16,"));
    config.SetConfigValue(0, SPECIAL_Group2,
                          std::wstring_view(L"0,300,x"));  // short, out of range, not a number
    config.SetConfigValue(0, SPECIAL_Group3, std::wstring_view(L"yes,1"));
    // Group 4 missing: the default text, which is written back.
    config.LoadSpcKey(0);
    const SpcKeyGroupInfo* groups = config.getSpcKeyInfo(0);
    EXPECT_EQ(groups[0].active, 1u);
    EXPECT_EQ(groups[0].keys[0], 5);
    EXPECT_EQ(groups[0].keys[11], 16);
    EXPECT_EQ(groups[1].active, 0u);
    EXPECT_EQ(groups[1].keys[0], 300 & 0xFF);
    EXPECT_EQ(groups[1].keys[1], 0);
    EXPECT_EQ(groups[1].keys[2], 255);  // fields that are missing leave the bytes as they were
    EXPECT_EQ(groups[2].active, 1u);
    EXPECT_EQ(groups[3].active, 0u);
    EXPECT_EQ(groups[3].keys[5], 255);

    // A short text in the stored form, ending in a comma, reads like one without it.
    config.SetConfigValue(0, SPECIAL_Group3, std::wstring_view(L"1,7,"));
    config.LoadSpcKey(0);
    EXPECT_EQ(groups[2].keys[0], 7);
    EXPECT_EQ(groups[2].keys[1], 255);

    config.SaveSpcKey(0);
    EXPECT_EQ(config.GetConfigValueSZ(0, SPECIAL_Group1), L"1,5,6,7,8,9,10,11,12,13,14,15,16,");
    EXPECT_EQ(config.GetConfigValueSZ(0, SPECIAL_Group4),
              L"0,255,255,255,255,255,255,255,255,255,255,255,255,");
    EXPECT_EQ(config.getSpcKeyInfo(6), nullptr);
}

TEST_F(ConfigText, ModifierFlagsFollowTheirVirtualKeys) {
    const std::pair<std::vector<unsigned>, bool (CConfigMgr::*)() const> families[] = {
        {{16, 160, 161}, &CConfigMgr::IsShiftHeld},
        {{17, 162, 163}, &CConfigMgr::IsCtrlHeld},
        {{18, 164, 165}, &CConfigMgr::IsAltHeld},
        {{91, 92}, &CConfigMgr::IsWinHeld},
    };
    for (const auto& [keys, held] : families) {
        for (const unsigned vk : keys) {
            EXPECT_TRUE(config.SetModifierState(false, vk)) << vk;
            EXPECT_TRUE((config.*held)()) << vk;
            EXPECT_FALSE(config.SetModifierState(true, vk)) << vk;
            EXPECT_FALSE((config.*held)()) << vk;
        }
    }
    EXPECT_FALSE(config.SetModifierState(false, 65));
    EXPECT_FALSE(config.IsShiftHeld() || config.IsCtrlHeld() || config.IsAltHeld() || config.IsWinHeld());
}

TEST_F(ConfigText, MouseSettingsAreCaptured) {
    EXPECT_FALSE(config.CaptureMouseSettings(0));  // no pointer yet
    FakePointer pointer;
    config.setPointer(&pointer);
    ASSERT_TRUE(config.CaptureMouseSettings(0));
    EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_Threshold1), 4u);
    EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_Threshold2), 8u);
    EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_ThresLevel), 2u);
    EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_Speed), 12u);

    // A pointer that refuses leaves the saved values alone.
    pointer.refuse = true;
    pointer.speedValue = 3;
    EXPECT_FALSE(config.CaptureMouseSettings(0));
    EXPECT_EQ(config.GetConfigValueDW(0, MOUSE_Speed), 12u);
}

TEST(BdAddrText, BytesToTextLastByteFirst) {
    EXPECT_EQ(CConfigMgr::convertBYTE2Mac({0x01, 0x02, 0x03, 0x04, 0x05, 0x06}), L"06:05:04:03:02:01");
    EXPECT_EQ(CConfigMgr::convertBYTE2Mac({0xAB, 0, 0, 0, 0, 0xFF}), L"ff:00:00:00:00:ab");
}

TEST(BdAddrText, TextToBytes) {
    struct Case {
        const wchar_t* text;
        bool wellFormed;
        BDAddr bytes;
    };
    const Case cases[] = {
        {L"06:05:04:03:02:01", true, {1, 2, 3, 4, 5, 6}},
        {L"FF:Ee:d:0c:0B:aa", true, {0xAA, 0x0B, 0x0C, 0x0D, 0xEE, 0xFF}},
        {L"", false, {}},
        {L"06:05:04", false, {0, 0, 0, 4, 5, 6}},
        {L"06:05:04:03:02:01:99", false, {1, 2, 3, 4, 5, 6}},
        {L"123:zz:04:03:02:01", false, {1, 2, 3, 4, 0, 0x23}},
        {L"06:05:04:03:02:", false, {0, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        BDAddr bytes{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(CConfigMgr::convertMac2Byte(c.text, bytes), c.wellFormed) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST(ConfigFixedLists, NamesAndKeys) {
    EXPECT_STREQ(CConfigMgr::getHotkeyName(0), L"Ctrl+1");
    EXPECT_STREQ(CConfigMgr::getHotkeyName(9), L"Ctrl+0");
    EXPECT_STREQ(CConfigMgr::getHotkeyName(10), L"");
    EXPECT_STREQ(CConfigMgr::getHotkeyClientName(3), L"Control+F4");
    EXPECT_STREQ(CConfigMgr::getHotkeyAliasName(0), L"Bluetooth1");
    EXPECT_STREQ(CConfigMgr::getHotkeyAliasName(-1), L"");
    EXPECT_EQ(CConfigMgr::getLangSelKeyInfo(CVLANGKEY_LANG)->key, 0x0000EC01u);
    EXPECT_STREQ(CConfigMgr::getLangSelKeyInfo(CVLANGKEY_WIN_SPACE)->name, L"Win+Space");
    EXPECT_EQ(CConfigMgr::getLangSelKeyInfo(CVLANGKEY_SHIFT_SPACE)->key, 0x00040020u);
    EXPECT_EQ(CConfigMgr::getLangSelKeyInfo(static_cast<CVLANGKEY>(3)), nullptr);
}
