#include <gtest/gtest.h>

#include <fstream>

#include "lib/keys/KeyMapV20.h"
#include "lib/keys/ParseKey.h"
#include "mac/core/Device_Control.h"
#include "mac/core/Expert_Setting.h"
#include "mac/core/Hotkey_Control.h"
#include "mac/core/KeyMap_Control.h"
#include "mac/core/Specialkey_Control.h"
#include "tests/mac/MacRig.h"
#include "tests/macsettings/SheetPrompts.h"

namespace {

using Strings = std::vector<std::string>;

// The pages' logic on a virtual dongle with two paired clients, its configuration read as the settings
// sheet reads it.
class SettingsSheetsTest : public MacRig, public testing::Test {
  public:
    SettingsSheetsTest() {
        addDongle(2);
        EXPECT_TRUE(sim.devices.OpenDevices());
        EXPECT_EQ(config.InitConfig(0), 0);
        config.SetConfigValue(0, HOTKEY_Client1, L"Control+F1");
        config.SetConfigValue(0, HOTKEY_Client2, L"Control+F2");
        config.SetConfigValue(0, HOTKEY_Alias1, L"Phone");
        config.SetConfigValue(0, HOTKEY_Alias2, L"Tablet");
    }
    ~SettingsSheetsTest() override { sim.devices.CloseDevices(); }

    RecordingPrompts prompts;
};

TEST_F(SettingsSheetsTest, HotkeySheetRefusesAHotkeyInUseAndModifiersAlone) {
    const struct {
        const char* what;
        Hotkey_Control::Values values;
        Hotkey_Control::Outcome outcome;
        const char* shown;
    } cases[] = {
        {"disconnect is client 2's",
         {L"Shift+Up", true, L"Control+F2"},
         Hotkey_Control::Outcome::Refused,
         "IDS_HOTKEY_OVERLAP"},
        {"switching is client 1's",
         {L"Control+F1", false, L""},
         Hotkey_Control::Outcome::Refused,
         "IDS_HOTKEY_OVERLAP"},
        {"switching and disconnect alike",
         {L"Alt+F5", true, L"Alt+F5"},
         Hotkey_Control::Outcome::Refused,
         "IDS_HOTKEY_OVERLAP"},
        {"modifiers only",
         {L"Control+Shift", false, L""},
         Hotkey_Control::Outcome::RefusedClearName,
         "IDS_NOT_CORRECT_INPUT"},
    };
    Hotkey_Control sheet(config, prompts);
    for (const auto& c : cases) {
        prompts.shown.clear();
        EXPECT_EQ(sheet.OnOk(c.values), c.outcome) << c.what;
        EXPECT_EQ(prompts.shown, Strings{c.shown}) << c.what;
        EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Name), L"Shift+Up") << c.what;
        EXPECT_EQ(config.GetConfigValueDW(0, HOTKEY_DiscUse), 0u) << c.what;
    }

    // A disconnect hotkey that is not in use may repeat another: it is not stored.
    EXPECT_EQ(sheet.OnOk({L"Alt+Up", false, L"Control+F2"}), Hotkey_Control::Outcome::Stored);
    EXPECT_EQ(sheet.OnOk({L"Alt+Up", true, L"Alt+Down"}), Hotkey_Control::Outcome::Stored);
    // Saved: a fresh read of the dongle's copy has it.
    ASSERT_EQ(config.InitConfig(0), 0);
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Name), L"Alt+Up");
    EXPECT_EQ(config.GetConfigValueDW(0, HOTKEY_DiscUse), 1u);
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_DisConn), L"Alt+Down");
}

TEST_F(SettingsSheetsTest, ClientsSheetRefusesTwoClientsWithOneHotkey) {
    Device_Control sheet(config, bcm, sim.trans, prompts);
    Device_Control::Rows rows = sheet.Load();
    EXPECT_TRUE(rows[1].enabled());
    EXPECT_FALSE(rows[2].enabled());
    rows[1].hotkey = L"Control+F1";
    EXPECT_FALSE(sheet.OnOk(rows));
    EXPECT_EQ(prompts.shown, Strings{"IDS_HOTKEY_OVERLAP"});
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Client2), L"Control+F2");

    rows[1].hotkey = L"Control+F3";
    rows[1].alias = L"Old tablet";
    rows[1].group = 2;
    EXPECT_TRUE(sheet.OnOk(rows));
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Client2), L"Control+F3");
    EXPECT_EQ(config.GetConfigValueSZ(0, HOTKEY_Alias2), L"Old tablet");
    EXPECT_EQ(config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup2), 2u);
}

TEST_F(SettingsSheetsTest, DongleNameOfFifteenCharactersIsTakenAndOfSixteenRefused) {
    Expert_Setting page(config, bcm, prompts);
    prompts.answers = {true, true, true, false};
    EXPECT_TRUE(page.OnChangeName(L"Fifteen chars!!"));
    EXPECT_FALSE(page.OnChangeName(L"Sixteen chars!!!"));
    // Fifteen characters, but more bytes than the module's name field holds.
    EXPECT_FALSE(page.OnChangeName(L"\u65e5\u672c\u8a9e\u306e\u540d\u524d\u3067\u3059"));
    EXPECT_FALSE(page.OnChangeName(L"Not asked"));
    EXPECT_EQ(prompts.shown, (Strings{"IDS_EXPERT_NAME_CHG", "IDS_EXPERT_NAME_CHG_OK", "IDS_EXPERT_NAME_CHG",
                                      "IDS_EXPERT_NAME_EXCEED", "IDS_EXPERT_NAME_CHG",
                                      "IDS_EXPERT_NAME_EXCEED", "IDS_EXPERT_NAME_CHG"}));

    std::uint8_t name[CTkAccMem::kMaxNameLength + 1] = {};
    ASSERT_EQ(bcm.BCM_StopService(0), 0);
    ASSERT_TRUE(memory.GetDeviceName(0, name, CTkAccMem::kMaxNameLength));
    ASSERT_EQ(bcm.BCM_StartService(0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(name), "Fifteen chars!!");
    ASSERT_EQ(config.InitConfig(0), 0);
    EXPECT_EQ(config.GetConfigValueSZ(0, SYSTEM_DeviceName), L"Fifteen chars!!");
}

class KeyMapSheetTest : public SettingsSheetsTest {
  public:
    KeyMapSheetTest() { config.SetConfigValue(0, SYSTEM_KeyMapVer, L"2.0"); }
    CKeyMapV20 keyMap{memory, config, notices, texts};
    KeyMap_Control sheet{config, keyMap, prompts};
};

TEST_F(KeyMapSheetTest, AddingASourceThatHasARowAsksBeforeReplacingIt) {
    const auto clients = sheet.Load();
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[1].alias, L"Tablet");
    // Command+C, pressed, becomes Control+c; the fixed Command+V becomes Control+v.
    const KeyMap_Control::Side commandC{L"Win+c", 8, std::nullopt};
    EXPECT_EQ(sheet.OnAdd(commandC, {L"Control+c", 8, std::nullopt}), KeyMap_Control::AddOutcome::Added);
    EXPECT_EQ(sheet.OnAdd({L"", 0, 4}, {L"Control+v", 9, std::nullopt}), KeyMap_Control::AddOutcome::Added);
    ASSERT_EQ(sheet.rows().size(), 2u);
    EXPECT_EQ(sheet.rows()[0].szFrom, L"Win+c");
    EXPECT_EQ(sheet.rows()[0].szTo, L"Control+c");
    EXPECT_EQ(sheet.rows()[1].keyIndex, 9);

    prompts.answers = {false};
    EXPECT_EQ(sheet.OnAdd(commandC, {L"Alt+x", 7, std::nullopt}), KeyMap_Control::AddOutcome::Kept);
    EXPECT_EQ(sheet.rows()[0].szTo, L"Control+c");
    prompts.answers = {true};
    EXPECT_EQ(sheet.OnAdd(commandC, {L"Alt+x", 7, std::nullopt}), KeyMap_Control::AddOutcome::Replaced);
    EXPECT_EQ(prompts.shown, (Strings{"IDS_KEYMAP_OVERWRITE", "IDS_KEYMAP_OVERWRITE"}));
    ASSERT_EQ(sheet.rows().size(), 2u);
    EXPECT_EQ(sheet.rows()[0].szTo, L"Alt+x");

    // Registered, the rows are the dongle's: a fresh load lists them.
    EXPECT_EQ(sheet.OnRegister(), 0);
    EXPECT_EQ(config.GetConfigValueDW(0, SYSTEM_KeyMapNum), 2u);
    sheet.Load();
    ASSERT_EQ(sheet.rows().size(), 2u);
    EXPECT_EQ(sheet.rows()[0].szTo, L"Alt+x");
    EXPECT_EQ(keyMap.GetMapVKeyTo(0, 8), 7);
    EXPECT_EQ(keyMap.GetMapMaskTo(0, 8), CParseKey::kAlt);
}

TEST_F(KeyMapSheetTest, EmptySidesAndModifiersAloneAreRefused) {
    sheet.Load();
    EXPECT_EQ(sheet.OnAdd({L"", 0, std::nullopt}, {L"", 0, 1}), KeyMap_Control::AddOutcome::Refused);
    EXPECT_EQ(sheet.OnAdd({L"Win", 0, std::nullopt}, {L"", 0, 1}), KeyMap_Control::AddOutcome::RefusedClear);
    EXPECT_EQ(sheet.OnAdd({L"", 0, 1}, {L"Control+Shift", 0, std::nullopt}),
              KeyMap_Control::AddOutcome::RefusedClear);
    EXPECT_EQ(prompts.shown, Strings(3, "IDS_NOT_CORRECT_INPUT"));
    EXPECT_TRUE(sheet.rows().empty());
}

TEST(SpecialKeyPresetFile, TwelveFieldsEachFollowedByAComma) {
    using Row = tw::keys::SpecialKeyRow;
    const struct {
        const char* text;
        std::optional<Row> row;
    } cases[] = {
        {"1,2,3,4,5,6,7,8,9,10,11,25,", Row{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255}},
        {"1,2,3,4,5,6,7,8,9,10,11,25", std::nullopt},
        {"", std::nullopt},
        {"19,20,-1,,x, 7 ,0,3\n,99999999999,4,5,6,extra", Row{19, 255, 255, 0, 0, 7, 0, 3, 255, 4, 5, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(Specialkey_Control::ParsePresetFile(c.text), c.row) << c.text;
}

TEST_F(SettingsSheetsTest, PresetFileReplacesTheRowOrLeavesIt) {
    Specialkey_Control sheet(config, prompts);
    Specialkey_Control::Rows rows = sheet.Load();
    const std::filesystem::path good = xdg.root() / "good.pfx", bad = xdg.root() / "bad.pfx";
    std::ofstream(good) << "1,2,3,4,5,6,7,8,9,10,11,25,";
    std::ofstream(bad) << "1,2,3,4,5,6,7,8,9,10,11,25";
    const tw::keys::SpecialKeyRow before = rows[1].keys;
    EXPECT_FALSE(sheet.LoadPresetFile(bad, rows[1]));
    EXPECT_FALSE(sheet.LoadPresetFile(xdg.root() / "missing.pfx", rows[1]));
    EXPECT_EQ(rows[1].keys, before);
    EXPECT_EQ(prompts.shown, Strings(2, "IDS_ERR_PFX_FORMAT"));
    ASSERT_TRUE(sheet.LoadPresetFile(good, rows[1]));
    rows[1].name = L"Media";
    rows[2].keys = Specialkey_Control::Preset(2);

    ASSERT_EQ(sheet.OnApply(rows), 0);
    ASSERT_EQ(config.InitConfig(0), 0);
    EXPECT_EQ(config.GetConfigValueSZ(0, SPECIAL_Group2), L"0,1,2,3,4,5,6,7,8,9,10,11,255,");
    EXPECT_EQ(config.GetConfigValueSZ(0, SPECIAL_GroupName2), L"Media");
    const Specialkey_Control::Rows again = sheet.Load();
    EXPECT_EQ(again[2].keys, Specialkey_Control::Preset(2));
}

}  // namespace
