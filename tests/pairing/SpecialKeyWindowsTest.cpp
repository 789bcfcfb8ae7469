// The special-key windows' logic without a display, against a virtual dongle on virtual time: the group
// editor with the picker, presets and preset files, and the diagnostics window.
#include <gtest/gtest.h>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "tests/agent/AgentRig.h"
#include "tests/settings/FileText.h"

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;

constexpr int kF1 = kFirstKeyColumn;

class SpecialKeyWindows : public testing::Test {
  protected:
    SpecialKeyWindows() : dongle(a.addDongle()) {
        a.configure(SYSTEM_Lang, 2);
        a.startRunning();
    }

    // Opens the group editor from the client set-up window; `script` is the user at the editor.
    void edit(std::function<void(FakeSpecialKeyView&)> script) {
        a.views.windows.specialKeyScript = std::move(script);
        a.post(UM_CLIENT_SETUP, 1, 0);
        ASSERT_NE(a.views.windows.setClient(), nullptr);
        a.views.windows.setClient()->events.OnSpecialKeys();
    }
    std::wstring stored(ConfigList key) { return a.config.GetConfigValueSZ(0, key); }
    std::vector<std::uint16_t> wordsSince(std::size_t commands) const {
        std::vector<std::uint16_t> words;
        const auto all = moduleCommands(dongle);
        for (std::size_t i = commands; i < all.size(); ++i)
            words.insert(words.end(), all[i].begin(), all[i].end());
        return words;
    }

    AgentRig a;
    tw::sim::SimDongle& dongle;
};

TEST_F(SpecialKeyWindows, PresetFourOnARowSavedAfterYes) {
    const std::wstring before = stored(SPECIAL_Group2);
    edit([&](FakeSpecialKeyView& v) {
        EXPECT_EQ(v.names[1], "Group2");
        EXPECT_EQ(v.texts.nameHeader, a.lang(str::kGroupNameHeader));
        v.events.OnPreset(1, 4);
        const std::array<const char*, 12> codes = {"16", "1", "0", "12", "17", "13",
                                                   "5",  "",  "4", "9",  "11", "10"};
        const std::array<const char*, 12> tips = {"Home",
                                                  "Menu",
                                                  "Power",
                                                  "Email Reader",
                                                  "Back",
                                                  "Internet Browser",
                                                  "Scan Previous File",
                                                  "",
                                                  "Scan Next File",
                                                  "Mute",
                                                  "Volume Down",
                                                  "Volume Up"};
        for (int f = 0; f < 12; ++f) {
            EXPECT_EQ(v.cells[1][f].text, codes[f]) << f;
            EXPECT_EQ(v.cells[1][f].tip, tips[f]) << f;
        }
        v.names[1] = "Media";
        // No in the confirmation: the editor stays and nothing is written.
        a.views.answers = {IDNO};
        v.events.OnOk();
        EXPECT_FALSE(v.ended);
        EXPECT_EQ(stored(SPECIAL_Group2), before);
        a.views.answers = {IDYES};
        v.events.OnOk();
        EXPECT_EQ(v.ended, IDOK);
    });
    EXPECT_EQ(stored(SPECIAL_Group2), L"0,16,1,0,12,17,13,5,255,4,9,11,10,");
    EXPECT_EQ(stored(SPECIAL_GroupName2), L"Media");
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kSaveSpecialKeys)));
    EXPECT_EQ(a.views.notices.back(), a.lang(str::kApplying));
    EXPECT_FALSE(a.views.noticeOpen);
    // The client set-up window lists the new name.
    EXPECT_EQ(a.views.windows.setClient()->slots[0].groupNames[1], "Media");

    // Saved on the dongle: a PC that has not seen it reads it from there.
    XdgFolders elsewhere;
    CConfigMgr fresh(a.memory, a.notices, a.language);
    ASSERT_EQ(fresh.InitConfig(0), 0);
    EXPECT_EQ(fresh.GetConfigValueSZ(0, SPECIAL_GroupName2), L"Media");
    EXPECT_EQ(fresh.GetConfigValueSZ(0, SPECIAL_Group2), L"0,16,1,0,12,17,13,5,255,4,9,11,10,");
}

TEST_F(SpecialKeyWindows, CancelWritesNothingAndPickerAndClearEditCells) {
    a.configure(SPECIAL_Group1, L"1,25,255,255,255,255,255,255,255,255,255,255,255,");
    const std::wstring before = stored(SPECIAL_Group1);
    a.views.windows.spckeyScript = [&](FakeSpckeyListView& p) {
        EXPECT_EQ(p.rows.size(), 20u);
        EXPECT_EQ(p.rows[8], std::make_pair(std::string("  8"), std::string("Play")));
        EXPECT_EQ(p.rows[19].second, "Power+");
        EXPECT_EQ(p.selected, 0) << "code 25 has no row";
        p.selected = 16;
        return IDOK;
    };
    edit([&](FakeSpecialKeyView& v) {
        // A code without a name shows as 0.
        EXPECT_EQ(v.cells[0][0].text, "0");
        EXPECT_EQ(v.cells[0][1].text, "");
        v.events.OnCellDoubleClick(0, kF1 + 1);
        EXPECT_EQ(v.cells[0][1].text, "16");
        EXPECT_EQ(v.cells[0][1].tip, "Home");
        v.events.OnCellClear(0, kF1 + 1);
        EXPECT_EQ(v.cells[0][1].text, "");
        v.events.OnCellDoubleClick(0, kNameColumn);  // the name column picks nothing
        v.events.OnCellDoubleClick(0, kF1 + 2);
        v.events.OnCancel();
    });
    EXPECT_EQ(stored(SPECIAL_Group1), before);
    // The decoded table keeps the edits until it is loaded again; code 25 stays 25.
    EXPECT_EQ(a.config.getSpcKeyInfo(0)[0].keys[0], 25);
    EXPECT_EQ(a.config.getSpcKeyInfo(0)[0].keys[2], 16);
}

TEST_F(SpecialKeyWindows, PresetFilesOfTwelveCommasOnly) {
    const std::filesystem::path good = a.xdg.root() / "media.pfx";
    WriteFile(good, "16,1,0,12,17,13,5,,4,9,11,10,\r\n");
    const std::filesystem::path thirteen = a.xdg.root() / "thirteen.pfx";
    WriteFile(thirteen, "1,2,3,4,5,6,7,8,9,10,11,12,13,\n");
    edit([&](FakeSpecialKeyView& v) {
        v.presetFile = thirteen.string();
        v.events.OnPreset(2, tw::keys::kSpecialKeyPresetFile);
        EXPECT_TRUE(a.views.boxShown(a.lang(str::kNotPresetFile)));
        EXPECT_EQ(v.cells[2][0].text, "");
        v.presetFile = (a.xdg.root() / "missing.pfx").string();
        const std::size_t boxes = a.views.boxes.size();
        v.events.OnPreset(2, tw::keys::kSpecialKeyPresetFile);
        EXPECT_EQ(a.views.boxes.size(), boxes) << "a file that cannot be read changes nothing";
        v.presetFile = std::nullopt;
        v.events.OnPreset(2, tw::keys::kSpecialKeyPresetFile);
        v.presetFile = good.string();
        v.events.OnPreset(2, tw::keys::kSpecialKeyPresetFile);
        EXPECT_EQ(v.cells[2][0].text, "16");
        EXPECT_EQ(v.fileFilters.back(), "Prefix Files(*.pfx)|*.pfx");
        EXPECT_EQ(v.cells[2][7].text, "");
    });
}

TEST_F(SpecialKeyWindows, EditorPointsAtTheListHalfASecondAfterOpening) {
    edit([&](FakeSpecialKeyView& v) {
        a.run(499);
        EXPECT_TRUE(v.balloons.empty());
        a.run(1);
        EXPECT_EQ(v.balloons, std::vector<std::string>{a.lang(str::kGroupEditorHelp)});
    });
}

TEST_F(SpecialKeyWindows, PickerTestsOnTheConnectedClientAndTours) {
    a.views.windows.spckeyScript = [&](FakeSpckeyListView& p) {
        p.events.OnTest(5);
        EXPECT_TRUE(a.views.boxShown(a.lang(str::kNoDongle))) << "no client connected yet";
        a.connect(0);
        const std::size_t commands = moduleCommands(dongle).size();
        p.events.OnTest(5);
        p.events.OnTest(19);
        EXPECT_EQ(wordsSince(commands), (std::vector<std::uint16_t>{0x2C05, 0x2D05, 0x2C00, 0x2D00}));

        p.events.OnHelp();
        EXPECT_EQ(p.balloons.size(), 1u);
        EXPECT_EQ(p.balloons.at(0).second, "1. " + a.lang(str::kTourList));
        a.run(2700);
        a.run(2700);
        EXPECT_EQ(p.balloons.size(), 3u);
        EXPECT_EQ(p.balloons.at(1),
                  std::make_pair(ISpckeyListView::TourTarget::Test, "2. " + a.lang(str::kTourTest)));
        EXPECT_EQ(p.balloons.at(2).first, ISpckeyListView::TourTarget::Ok);
        EXPECT_FALSE(p.okClicked);
        a.run(2700);
        EXPECT_TRUE(p.okClicked);
        EXPECT_FALSE(p.balloonShown);
        return IDCANCEL;
    };
    edit([&](FakeSpecialKeyView& v) {
        v.events.OnCellDoubleClick(0, kF1);
        // The tour's click on OK picked the selected row.
        EXPECT_EQ(v.cells[0][0].text, "0");
        EXPECT_EQ(v.cells[0][0].tip, "Power");

        // Help pressed again during the tour ends it.
        a.views.windows.spckeyScript = [&](FakeSpckeyListView& p) {
            p.events.OnHelp();
            a.run(1000);
            p.events.OnHelp();
            EXPECT_FALSE(p.balloonShown);
            a.run(20000);
            EXPECT_EQ(p.balloons.size(), 1u);
            EXPECT_FALSE(p.okClicked);
            return IDCANCEL;
        };
        v.events.OnCellDoubleClick(0, kF1 + 3);
        EXPECT_EQ(v.cells[0][3].text, "");
    });
}

TEST_F(SpecialKeyWindows, DiagnosticsWindowSendsAndRuns) {
    a.post(WM_COMMAND, ID_TRAY_TEST);
    FakeSpecialKeyTestView* t = a.views.windows.specialKeyTest();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->shown);
    std::size_t commands = moduleCommands(dongle).size();
    struct Manual {
        const char* text;
        std::uint32_t status;
    };
    for (const Manual& m :
         {Manual{"25", str::kSpecialKeySent}, Manual{"88", str::kSpecialKeyOutOfRange},
          Manual{"abc", str::kSpecialKeyOutOfRange}, Manual{"-1", str::kSpecialKeyOutOfRange}}) {
        t->events.OnManualSend(m.text);
        EXPECT_EQ(t->statuses.back(), a.lang(m.status)) << m.text;
    }
    EXPECT_EQ(t->manualSelections, 4);
    EXPECT_EQ(wordsSince(commands), (std::vector<std::uint16_t>{0x2C19, 0x2D19}));

    // The raw word: four fields of binary digits, shown as hex digits.
    for (int f = 0; f < 4; ++f) t->events.OnWordDigits(f, std::array{"0010", "0100", "0000", "0100"}[f]);
    EXPECT_EQ(t->wordDigits, (std::array<std::string, 4>{"2", "4", "0", "4"}));
    EXPECT_EQ(t->focusedWordField, 3);
    commands = moduleCommands(dongle).size();
    t->events.OnWordSend({"0010", "0100", "0000", "0100"});
    EXPECT_EQ(wordsSince(commands), std::vector<std::uint16_t>{0x2404});
    EXPECT_EQ(t->statuses.back(), FormatLangText(a.lang(str::kWordSent), {"2404"}));

    // One run at a time; the usage run refuses 256.
    t->events.OnUsageRun("256", 0, 0);
    EXPECT_EQ(t->statuses.back(), a.lang(str::kUsageOutOfRange));
    t->events.OnSpecialRun("86", 0);
    EXPECT_EQ(t->runButtons[0], a.lang(str::kStop));
    t->events.OnUsageRun("4", 0, 0);
    EXPECT_EQ(t->statuses.back(), a.lang(str::kOtherTestRunning));
    ASSERT_TRUE(a.await(
        [&] { return t->statuses.back() == FormatLangText(a.lang(str::kRunSpecialKeySent), {"86"}); }));
    a.run(3000);
    ASSERT_TRUE(a.await([&] { return t->statuses.back() == a.lang(str::kTestFinished); }));
    EXPECT_EQ(t->runButtons[0], a.lang(str::kStart));

    // Closing the window stops a run and lets the window go.
    t->events.OnUsageRun("4", CHIDTrans::kHotkeyShift, 7);
    ASSERT_TRUE(
        a.await([&] { return t->statuses.back() == FormatLangText(a.lang(str::kUsageSent), {"4"}); }));
    t->events.OnClose();
    a.run(0);
    EXPECT_EQ(a.views.windows.specialKeyTest(), nullptr);
    const std::size_t sent = moduleCommands(dongle).size();
    a.run(20000);
    EXPECT_EQ(moduleCommands(dongle).size(), sent);
}

TEST_F(SpecialKeyWindows, DiagnosticsWindowNeedsADongle) {
    AgentRig b;
    ASSERT_TRUE(b.start());
    b.post(WM_COMMAND, ID_TRAY_TEST);
    EXPECT_TRUE(b.views.boxShown(b.lang(str::kSpecialKeyTestUnavailable)));
    EXPECT_EQ(b.views.windows.specialKeyTest(), nullptr);
}

}  // namespace
