// The Mac build's configuration: its 56 keys and their defaults in the order they are written, its file,
// and its read rule (0 and empty read as the default, which is stored; the mouse keys as stored).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/base/Utf8Text.h"
#include "lib/settings/AppSettings.h"
#include "tests/config/ConfigRig.h"

namespace {

struct MacConfigRig : ConfigRig {
    MacConfigRig() { config().setKeyTable(ConfigKeyTable::mac()); }
};

}  // namespace

TEST(MacConfig, DefaultsAreWrittenInTheTablesOrder) {
    const std::vector<std::string> expected = {
        "SYSTEM/Boot=0",
        "SYSTEM/Lang=0",
        "SYSTEM/Version=",
        "SYSTEM/DeviceName=Vandro Air",
        "SYSTEM/DeviceFunc=1",
        "SYSTEM/DeviceMac=",
        "SYSTEM/KeyMapVer=2.0",
        "SYSTEM/KeyMapNum=0",
        "SYSTEM/KeyMapUse=1",
        "SYSTEM/FontName_Mac=",
        "SYSTEM/FontSize_Mac=13",
        "SYSTEM/LEDOnOff=1",
        "SYSTEM/PrevVersion=",
        "SYSTEM/CtrlVOn=2",
        "HOTKEY/Name=Shift+Up",
        "HOTKEY/Value=131110",
        "HOTKEY/Client1=",
        "HOTKEY/Client2=",
        "HOTKEY/Client3=",
        "HOTKEY/Client4=",
        "HOTKEY/BDAddr1=",
        "HOTKEY/BDAddr2=",
        "HOTKEY/BDAddr3=",
        "HOTKEY/BDAddr4=",
        "HOTKEY/Alias1=",
        "HOTKEY/Alias2=",
        "HOTKEY/Alias3=",
        "HOTKEY/Alias4=",
        "HOTKEY/SpcKeyGroup1=0",
        "HOTKEY/SpcKeyGroup2=0",
        "HOTKEY/SpcKeyGroup3=0",
        "HOTKEY/SpcKeyGroup4=0",
        "HOTKEY/DiscUse=0",
        "HOTKEY/DisConn=",
        "HOTKEY/PC=Control+Down",
        "HOTKEY/PC_Value=131112",
        "MOUSE/Recovery=0",
        "MOUSE/Sensitivity=5",
        "MOUSE/Threshold1=6",
        "MOUSE/Threshold2=10",
        "MOUSE/ThresLevel=1",
        "MOUSE/Speed=18",
        "SPECIAL/Active=0",
        "SPECIAL/Group1=0,255,255,255,255,255,255,255,255,255,255,255,255,",
        "SPECIAL/Group2=0,255,255,255,255,255,255,255,255,255,255,255,255,",
        "SPECIAL/Group3=0,255,255,255,255,255,255,255,255,255,255,255,255,",
        "SPECIAL/Group4=0,255,255,255,255,255,255,255,255,255,255,255,255,",
        "SPECIAL/GroupName1=Group1",
        "SPECIAL/GroupName2=Group2",
        "SPECIAL/GroupName3=Group3",
        "SPECIAL/GroupName4=Group4",
        "PASTE/Target_OS=0",
        "PASTE/Locale=0",
        "PASTE/LangSwitchKey=0",
        "PASTE/Speed=0",
        "PASTE/LangSpeed=0"};
    std::vector<std::string> written;
    for (const ConfigTableKey& entry : ConfigKeyTable::mac().defaults()) {
        written.push_back(tw::Utf8FromWide(entry.info.section) + "/" + tw::Utf8FromWide(entry.info.key) +
                          "=" + tw::Utf8FromWide(entry.info.defaultText));
    }
    EXPECT_EQ(written, expected);

    // A blank dongle gets every one of them, in the Mac's own file, and the user's agent settings stay.
    MacConfigRig r;
    SetLangID(2);
    SetRecovery(true);
    ASSERT_EQ(r.config().InitConfig(0), 0);
    EXPECT_EQ(r.file().filename(), "vx_config0");
    EXPECT_EQ(r.blockText(), r.fileText());
    for (const ConfigTableKey& entry : ConfigKeyTable::mac().keys()) {
        EXPECT_EQ(r.config().GetValueText(0, entry.info.section, entry.info.key), entry.info.defaultText)
            << tw::Utf8FromWide(entry.info.key);
    }
    EXPECT_EQ(GetLangID(), 2);
    EXPECT_TRUE(GetRecovery());
    // The agent's keys that the Mac lacks are not written.
    EXPECT_EQ(r.fileText().find("HelpMsgOn"), std::string::npos);
    EXPECT_EQ(r.fileText().find("OpenDate1"), std::string::npos);
}

TEST(MacConfig, ZeroAndEmptyReadAsTheDefaultWhichIsStored) {
    MacConfigRig r;
    ASSERT_EQ(r.config().InitConfig(0), 0);
    struct Case {
        ConfigList key;
        const wchar_t* stored;
        const wchar_t* read;
        const wchar_t* storedAfter;
    };
    const Case cases[] = {
        {SYSTEM_DeviceFunc, L"0", L"1", L"1"},
        {SYSTEM_FontSize_Mac, L"", L"13", L"13"},
        {SYSTEM_LEDOnOff, L"x", L"1", L"1"},
        {SYSTEM_DeviceFunc, L"3", L"3", L"3"},
        {SYSTEM_Lang, L"0", L"0", L"0"},
        {SYSTEM_DeviceName, L"", L"Vandro Air", L"Vandro Air"},
        {SPECIAL_GroupName3, L"", L"Group3", L"Group3"},
        {HOTKEY_PC, L"", L"Control+Down", L"Control+Down"},
        {HOTKEY_Alias2, L"Tablet", L"Tablet", L"Tablet"},
        // The mouse keys read as stored: 0 is the slowest pointer and the desktop's own acceleration.
        {MOUSE_Sensitivity, L"0", L"0", L"0"},
        {MOUSE_ThresLevel, L"0", L"0", L"0"},
    };
    const ConfigKeyTable& table = ConfigKeyTable::mac();
    for (const Case& c : cases) {
        const ConfigKeyInfo& info = *table.info(c.key);
        r.config().SetConfigValue(0, c.key, std::wstring_view(c.stored));
        const std::wstring read = info.kind == ValueKind::Number
                                      ? std::to_wstring(r.config().GetConfigValueDW(0, c.key))
                                      : r.config().GetConfigValueSZ(0, c.key);
        EXPECT_EQ(read, c.read) << tw::Utf8FromWide(info.key);
        CIniFileW text;
        text.LoadText(r.config().GetConfigText(0));
        EXPECT_EQ(text.GetSection(info.section)->GetKey(info.key)->GetValue(), c.storedAfter)
            << tw::Utf8FromWide(info.key);
    }
    // A key only the agent has reads as nothing and is never written.
    EXPECT_EQ(r.config().GetConfigValueDW(0, SYSTEM_HelpMsgOn), 0u);
    r.config().SetConfigValue(0, SYSTEM_HelpMsgOn, 1u);
    EXPECT_EQ(r.config().GetConfigText(0).find("HelpMsgOn"), std::string::npos);
}
