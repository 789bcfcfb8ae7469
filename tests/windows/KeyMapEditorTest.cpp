// The key-map editor on the agent's key map of a virtual dongle: what it shows, what its capture fields
// take, what add, delete, reset and register do to the map in memory and on the dongle.
#include <gtest/gtest.h>

#include "agent/core/AgentStrings.h"
#include "agent/core/windows/CKeyMapDlg.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/VirtualKeys.h"
#include "tests/windows/WindowRig.h"

namespace {

using namespace tw::agent;
namespace vk = tw::input::vk;
using Field = IKeyMapView::Field;
using tw::input::ScanCode;

constexpr ScanCode kA{0x1E, false};
constexpr ScanCode kQ{0x10, false};
constexpr ScanCode kB{0x30, false};
constexpr ScanCode kHome{0x47, true};
constexpr ScanCode kTab{0x0F, false};
constexpr ScanCode kLeftControl{0x1D, false};

class KeyMapEditor : public ::testing::Test {
  protected:
    // Presses `key` in a field, the event carrying `modifiers`.
    void press(FakeKeyMapView& v, Field field, std::uint32_t modifiers, ScanCode key) {
        field == Field::Source ? v.events.OnSourceKey(key, modifiers)
                               : v.events.OnReplacementKey(key, modifiers);
    }
    // Maps source to replacement by keys in the editor's current client.
    void map(FakeKeyMapView& v, std::uint32_t modifiersFrom, ScanCode from, std::uint32_t modifiersTo,
             ScanCode to) {
        press(v, Field::Source, modifiersFrom, from);
        v.events.OnReplacementFocus();
        press(v, Field::Replacement, modifiersTo, to);
        v.events.OnAdd();
    }
    int run(std::function<void(FakeKeyMapView&)> script) {
        r.a.views.settings.keyMapScript = std::move(script);
        return CKeyMapDlg(*r.host, r.keyMap(), 0).DoModal();
    }

    WindowRig r;
};

TEST_F(KeyMapEditor, OpensOnTheFirstClientWithTheFixedListAndKeyEntry) {
    run([&](FakeKeyMapView& v) {
        EXPECT_EQ(v.clients, (std::vector<std::string>{"Bluetooth1", "Bluetooth2"}));
        EXPECT_EQ(v.client, 0);
        EXPECT_EQ(v.fixed, (std::vector<std::string>{"Win+Space", "Win+Down", "Win+l", "Win+s",
                                                     "Alt+Control+Delete"}));
        EXPECT_FALSE(v.fromList);
        EXPECT_FALSE(v.deleteEnabled);
        EXPECT_TRUE(v.rows.empty());
        EXPECT_EQ(v.texts.clientGroup, r.a.lang(str::kKeyMapClient));
        EXPECT_EQ(v.texts.replacementGroup, r.a.lang(str::kKeyMapReplacement));
    });
}

TEST_F(KeyMapEditor, CtrlAltQToTheFixedDeleteEntryStoresScanCodeAndMasks) {
    run([&](FakeKeyMapView& v) {
        press(v, Field::Source, CParseKey::kControl | CParseKey::kAlt, kQ);
        EXPECT_EQ(v.source, "Alt+Control+q");
        v.events.OnReplacementFromList(true);
        EXPECT_TRUE(v.fromList);
        v.events.OnFixedChosen(4);
        v.events.OnAdd();
        EXPECT_EQ(v.rows, (std::vector<KeyMapRow>{{"1", "Alt+Control+q", "Alt+Control+Delete"}}));
        EXPECT_EQ(v.selected, 0);
        EXPECT_TRUE(v.deleteEnabled);
    });
    IKeyMap& map = r.keyMap();
    map.ActiveKeymapGrp(0);
    ASSERT_TRUE(map.IsValidKey(0, 0x51));
    EXPECT_EQ(map.GetMapMaskFrom(0, 0x51), 0x03);
    EXPECT_EQ(map.GetMapVKeyFrom(0, 0x51), 0x51);
    EXPECT_EQ(map.GetMapKeyFrom(0, 0x51), 'q');
    EXPECT_EQ(map.GetMapKeyTo(0, 0x51), 0xEFFF);
    EXPECT_EQ(map.GetMapMaskTo(0, 0x51), 0x03);
    EXPECT_EQ(map.GetMapVKeyTo(0, 0x51), r.a.keyboard.mapVirtualKey(vk::Delete, tw::input::MapType::VkToVsc));
}

TEST_F(KeyMapEditor, CaptureFieldsTakeEveryKeyButTabAndNamelessOnes) {
    run([&](FakeKeyMapView& v) {
        press(v, Field::Source, 0, kLeftControl);
        EXPECT_EQ(v.source, "Control") << "a modifier alone, its press carrying the state before it";
        press(v, Field::Source, 0, kTab);
        press(v, Field::Source, CParseKey::kShift, kTab);
        EXPECT_EQ(v.focusMoves, (std::vector<Field>{Field::Source, Field::Source}));
        EXPECT_EQ(v.source, "Control");
        press(v, Field::Source, CParseKey::kControl, kTab);
        EXPECT_EQ(v.source, "Control+Tab");
        press(v, Field::Source, 0, ScanCode{0x00, false});
        EXPECT_EQ(v.source, "Control+Tab") << "a key without a name is ignored";
        press(v, Field::Replacement, CParseKey::kShift, kHome);
        EXPECT_EQ(v.replacement, "Shift+Home");
        v.events.OnReplacementFocus();
        EXPECT_EQ(v.replacement, "");
    });
}

TEST_F(KeyMapEditor, AddWithoutSourceAsksForIt) {
    run([&](FakeKeyMapView& v) { v.events.OnAdd(); });
    EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kKeyMapNoSource)));
}

TEST_F(KeyMapEditor, AnAlreadyMappedKeyAsksAndAddsNothing) {
    r.a.views.answers = {IDNO};
    run([&](FakeKeyMapView& v) {
        map(v, CParseKey::kControl, kA, CParseKey::kShift, kHome);
        map(v, CParseKey::kControl, kB, 0, kHome);
        // The same key with other modifiers is the same key index.
        map(v, CParseKey::kShift, kA, 0, kQ);
        EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kKeyMapAlreadyMapped)));
        EXPECT_EQ(v.rows.size(), 2u);
        EXPECT_EQ(v.rows[0].to, "Shift+Home") << "the old mapping stays";
        EXPECT_EQ(v.selected, 0);
        // Yes removes the old mapping; the new one is not added.
        map(v, CParseKey::kShift, kA, 0, kQ);
        EXPECT_EQ(v.rows, (std::vector<KeyMapRow>{{"1", "Control+b", "Home"}}));
    });
}

TEST_F(KeyMapEditor, EachClientShowsOnlyItsGroupAndDeleteRemovesSelectedRows) {
    run([&](FakeKeyMapView& v) {
        map(v, CParseKey::kControl, kA, CParseKey::kShift, kHome);
        v.events.OnClientChosen(1);
        EXPECT_TRUE(v.rows.empty());
        map(v, 0, kQ, 0, kB);
        map(v, 0, kB, 0, kQ);
        EXPECT_EQ(v.rows.size(), 2u);
        v.events.OnClientChosen(0);
        EXPECT_EQ(v.rows, (std::vector<KeyMapRow>{{"1", "Control+a", "Shift+Home"}}));
        v.events.OnClientChosen(1);
        v.events.OnRowsSelected({0, 1});
        EXPECT_TRUE(v.deleteEnabled);
        v.events.OnDelete();
        EXPECT_TRUE(v.rows.empty());
        EXPECT_FALSE(v.deleteEnabled);
    });
    r.keyMap().ActiveKeymapGrp(0);
    EXPECT_TRUE(r.keyMap().IsValidKey(0, 'A'));
}

TEST_F(KeyMapEditor, RegisterWritesTheMapAndItsCountToTheDongle) {
    const int result = run([&](FakeKeyMapView& v) {
        map(v, CParseKey::kControl, kA, CParseKey::kShift, kHome);
        map(v, 0, kQ, 0, kB);
        v.events.OnRegister();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kKeyMapSaved)));
    EXPECT_EQ(r.a.views.notices.back(), r.a.lang(str::kApplying));
    EXPECT_FALSE(r.a.views.noticeOpen);
    auto stored = r.storedKeyMap();
    stored->ActiveKeymapGrp(0);
    EXPECT_TRUE(stored->IsValidKey(0, 'A'));
    EXPECT_EQ(stored->GetMapKeyTo(0, 'A'), 0xEF50);
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, SYSTEM_KeyMapNum), 2u);

    // An empty list registers a count of 0.
    run([&](FakeKeyMapView& v) {
        v.events.OnRowsSelected({0, 1});
        v.events.OnDelete();
        v.events.OnRegister();
    });
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, SYSTEM_KeyMapNum), 0u);
    stored = r.storedKeyMap();
    stored->ActiveKeymapGrp(0);
    EXPECT_FALSE(stored->IsValidKey(0, 'A'));
}

TEST_F(KeyMapEditor, ResetEmptiesTheMapOnTheDongleAndInTheList) {
    run([&](FakeKeyMapView& v) {
        map(v, CParseKey::kControl, kA, CParseKey::kShift, kHome);
        v.events.OnRegister();
    });
    run([&](FakeKeyMapView& v) {
        ASSERT_EQ(v.rows.size(), 1u);
        v.events.OnReset();
        EXPECT_TRUE(v.rows.empty());
    });
    auto stored = r.storedKeyMap();
    stored->ActiveKeymapGrp(0);
    EXPECT_FALSE(stored->IsValidKey(0, 'A'));
}

TEST_F(KeyMapEditor, LoadAndSaveFailuresShowTheirTextsWithTheCode) {
    r.a.sim.bus.dongle(0).faults().add(tw::sim::FaultKind::DeviceFailed, {}, 0, -1);
    const int result = run([&](FakeKeyMapView& v) {
        map(v, CParseKey::kControl, kA, CParseKey::kShift, kHome);
        EXPECT_EQ(v.rows.size(), 1u) << "the editor works on memory";
        v.events.OnRegister();
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_GE(r.a.views.boxes.size(), 2u);
    EXPECT_EQ(r.a.views.boxes[0].text.rfind(r.a.lang(str::kKeyMapLoadFailed) + " \n[Code: 0x8", 0), 0u);
    EXPECT_EQ(r.a.views.boxes[1].text.rfind(r.a.lang(str::kKeyMapSaveFailed) + " \n[Code: 0x8", 0), 0u);
    EXPECT_FALSE(r.a.views.noticeOpen);
}

TEST_F(KeyMapEditor, TheHundredAndFirstMappingIsRefusedByTheKeyMap) {
    IKeyMap& keyMap = r.keyMap();
    // 25 mappings in each of the four groups.
    for (std::uint16_t i = 0; i < 100; ++i) {
        keyMap.ActiveKeymapGrp(static_cast<std::uint16_t>(i / 25));
        const auto key = static_cast<std::uint16_t>(0x30 + i % 25);
        keyMap.SetKeyMapInfo(0, 0, key, 1, 0, key, key, 0, 0x10, 'q');
    }
    ASSERT_EQ(keyMap.Save(0), 0);
    run([&](FakeKeyMapView& v) {
        v.events.OnClientChosen(1);
        ASSERT_EQ(v.rows.size(), 25u);
        map(v, 0, kHome, 0, kQ);
        EXPECT_EQ(v.rows.size(), 25u);
    });
    ASSERT_FALSE(r.a.notices.notices().empty());
    EXPECT_EQ(r.a.notices.notices().back().text, "Exceeded keymap buffer that can save!");
}

TEST_F(KeyMapEditor, HelpOpensTheManual) {
    run([&](FakeKeyMapView& v) { v.events.OnHelp(); });
    EXPECT_EQ(r.a.browser.opened, (std::vector<std::string>{r.a.lang(str::kKeyMapManual)}));
}

}  // namespace
