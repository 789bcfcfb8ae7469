// The pairing windows' logic without a display, against virtual dongles on virtual time: the PIN and the
// countdown of a pairing, the client set-up and new-client windows.
#include <gtest/gtest.h>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/CSetClientDlg.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/keys/ParseKey.h"
#include "lib/keys/RepeatedHotkey.h"
#include "tests/agent/AgentRig.h"

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;

std::wstring setting(AgentRig& a, ConfigList key) {
    return a.config.GetConfigValueSZ(0, key);
}

// The key words the dongle was given since `commands` of its commands had been counted.
std::vector<std::uint16_t> keyWordsSince(const tw::sim::SimDongle& dongle, std::size_t commands) {
    std::vector<std::uint16_t> words;
    const auto all = moduleCommands(dongle);
    for (std::size_t i = commands; i < all.size(); ++i) {
        for (const std::uint16_t word : all[i]) {
            if (word >= 0x2400 && word < 0x2800) words.push_back(word);
        }
    }
    return words;
}

// A dongle with one client waiting to be paired, the agent running, and the connect button pressed: the
// PIN window runs `pin` as the user.
class Pairing : public testing::Test {
  protected:
    void start(std::function<int(FakePinInputView&)> pin) {
        a.views.windows.pinScript = std::move(pin);
        a.startRunning();
        dongle.module().addClient(AgentRig::kPhone, "0000", false);
        a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
        ASSERT_TRUE(a.await([&] { return a.views.windows.pinWindows == 1; }));
    }
    // The client, paired meanwhile, has connected and the agent has seen it.
    void clientSeen() {
        a.run(200);
        a.poll();
        a.run(10);
    }

    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle(0);
};

TEST_F(Pairing, PinOfFourZerosIsTypedAndTheClientPairs) {
    std::size_t commands = 0;
    start([&](FakePinInputView& v) {
        EXPECT_EQ(v.texts.prompt, a.lang(str::kPinPrompt));
        commands = moduleCommands(dongle).size();
        v.typed = "0000";
        return IDOK;
    });
    EXPECT_EQ(keyWordsSince(dongle, commands),
              (std::vector<std::uint16_t>{0x2430, 0x2530, 0x2430, 0x2530, 0x2430, 0x2530, 0x2430, 0x2530,
                                          0x240A, 0x250A}));
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStatePinEntered));
    EXPECT_TRUE(a.hooks().IsPinEntered());
    clientSeen();
    EXPECT_EQ(dongle.module().pairedClients(), std::vector<BDAddr>{AgentRig::kPhone});
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_EQ(setting(a, HOTKEY_BDAddr1), L"11:22:33:44:55:66");
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
    // Timer 6 was killed: no countdown follows.
    a.run(10000);
    EXPECT_EQ(a.views.windows.progWindows, 0);
}

TEST_F(Pairing, CancelAfterTheClientConnectedLeavesTheConnection) {
    start([&](FakePinInputView&) {
        // The client pairs from the dongle's side while the window is open (its PIN typed elsewhere).
        for (const char c : std::string("0000\n"))
            a.sim.trans.Device_FakeKey(0, KEY_TYPE_KEY, static_cast<std::uint8_t>(c));
        clientSeen();
        return IDCANCEL;
    });
    EXPECT_EQ(dongle.module().connectedClient(), AgentRig::kPhone);
    EXPECT_FALSE(a.views.boxShown(a.lang(str::kCancellingPairing)));
    EXPECT_TRUE(std::find(a.views.notices.begin(), a.views.notices.end(), a.lang(str::kCancellingPairing)) ==
                a.views.notices.end());
}

TEST_F(Pairing, CancelBeforeAConnectionRestartsTheModule) {
    start([&](FakePinInputView&) { return IDCANCEL; });
    EXPECT_EQ(a.views.notices.back(), a.lang(str::kCancellingPairing));
    EXPECT_FALSE(a.views.noticeOpen);
    EXPECT_FALSE(dongle.module().pairing()) << "the restart ended the pairing mode";
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_FALSE(a.hooks().IsPairingPending());
    EXPECT_FALSE(a.hooks().IsPinEntered());
    a.run(10000);
    EXPECT_EQ(a.views.windows.progWindows, 0);
}

TEST_F(Pairing, CountdownFrom175RestartsTheModuleAtZero) {
    a.views.windows.progScript = [&](FakeProgView& v) {
        EXPECT_EQ(v.low, 0);
        EXPECT_EQ(v.high, 180);
        EXPECT_EQ(v.position, 175);
        EXPECT_EQ(v.remaining, a.lang(str::kTimeRemaining) + " 175 " + a.lang(str::kSeconds));
        a.run(174000);
        EXPECT_EQ(v.position, 1);
        EXPECT_FALSE(v.ended);
        EXPECT_TRUE(dongle.module().pairing());
        a.run(1000);
        EXPECT_EQ(v.position, 0);
        EXPECT_EQ(v.ended, IDCANCEL);
    };
    start([&](FakePinInputView& v) {
        v.typed = "1234";
        return IDOK;
    });
    a.run(4999);
    EXPECT_EQ(a.views.windows.progWindows, 0);
    a.run(1);
    EXPECT_EQ(a.views.windows.progWindows, 1);
    EXPECT_FALSE(dongle.module().pairing()) << "the module was restarted";
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_FALSE(a.hooks().IsPairingPending());
}

TEST_F(Pairing, ClientConnectingDuringTheCountdownEndsIt) {
    a.views.windows.progScript = [&](FakeProgView& v) {
        a.run(3000);
        for (const char c : std::string("0000\n"))
            a.sim.trans.Device_FakeKey(0, KEY_TYPE_KEY, static_cast<std::uint8_t>(c));
        clientSeen();
        EXPECT_EQ(v.ended, IDOK);
    };
    start([&](FakePinInputView& v) {
        v.typed = "9";
        return IDOK;
    });
    a.run(5000);
    EXPECT_EQ(dongle.module().connectedClient(), AgentRig::kPhone);
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
}

// The client set-up window of a dongle with three paired clients, the first connected.
class ClientSetup : public testing::Test {
  protected:
    ClientSetup() : dongle(a.addDongle(3)) {
        a.startRunning();
        a.connect(0);
        a.post(UM_CLIENT_SETUP, 1, 0);
        w = a.views.windows.setClient();
    }
    // The user presses a key in slot's hotkey field, the event carrying `modifiers`.
    void press(int slot, std::uint32_t modifiers, tw::input::ScanCode key) {
        w->events.OnHotkeyKey(slot, key, modifiers);
    }
    bool connected() const { return dongle.module().connectedClient().has_value(); }

    AgentRig a;
    tw::sim::SimDongle& dongle;
    FakeSetClientView* w = nullptr;
};

TEST_F(ClientSetup, ShowsTheSlotsAndKeepsHotkeysQuietWhileOpen) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->shown);
    EXPECT_TRUE(a.hooks().IsHotkeyEdit());
    EXPECT_EQ(w->texts.nameCaption, a.lang(str::kDeviceNameCaption));
    EXPECT_EQ(w->slots[2].name, "Bluetooth3");
    EXPECT_EQ(w->slots[2].hotkey, "Control+F3");
    EXPECT_TRUE(w->slots[2].configured);
    EXPECT_FALSE(w->slots[3].configured);
    EXPECT_EQ(w->slots[3].name, "");
    EXPECT_EQ(w->slots[0].groupNames[3], "Group4");
    // Tab moves on; Control+Tab is a hotkey.
    press(0, 0, {0x0F, false});
    press(0, CParseKey::kShift, {0x0F, false});
    EXPECT_EQ(w->focusMoves, (std::vector<bool>{true, false}));
    press(3, CParseKey::kControl, {0x3C, false});
    EXPECT_EQ(w->hotkeys[3], "") << "a free slot takes no hotkey";
    w->events.OnCancel();
    a.run(0);
    EXPECT_EQ(a.views.windows.setClient(), nullptr);
    EXPECT_FALSE(a.hooks().IsHotkeyEdit());
}

TEST_F(ClientSetup, TheDonglesHotkeyOnSlotTwoIsRefused) {
    press(1, CParseKey::kShift, {0x48, true});
    EXPECT_EQ(w->hotkeys[1], "Shift+Up");
    w->events.OnOk();
    EXPECT_TRUE(a.views.boxShown(FormatLangText(a.lang(str::kHotkeyInUse), {"Shift+Up"})));
    EXPECT_EQ(setting(a, HOTKEY_Client2), L"Control+F2");
    EXPECT_NE(a.views.windows.setClient(), nullptr) << "the window stays open";
}

TEST_F(ClientSetup, ANameOnlyChangeSavesWithoutDisconnecting) {
    w->names[0] = "Phone";
    w->events.OnOk();
    a.run(0);
    EXPECT_EQ(setting(a, HOTKEY_Alias1), L"Phone");
    EXPECT_TRUE(connected());
    EXPECT_EQ(a.views.windows.setClient(), nullptr);
    // Saved to the dongle as well.
    XdgFolders elsewhere;
    CConfigMgr fresh(a.memory, a.notices, a.language);
    ASSERT_EQ(fresh.InitConfig(0), 0);
    EXPECT_EQ(fresh.GetConfigValueSZ(0, HOTKEY_Alias1), L"Phone");
}

TEST_F(ClientSetup, AGroupOnlyChangeDisconnects) {
    w->groups[0] = 2;
    w->events.OnOk();
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup1), 2u);
    EXPECT_FALSE(connected());
    EXPECT_EQ(a.views.notices.back(), a.lang(str::kApplying));
    EXPECT_FALSE(a.views.noticeOpen);
}

TEST_F(ClientSetup, TheGroupEditorsOkShowsNewGroupNamesAndKeepsWhatIsBeingEdited) {
    w->names[0] = "Phone";
    w->groups[0] = 1;
    a.views.windows.specialKeyScript = [&](FakeSpecialKeyView& editor) {
        editor.names[1] = "Media";
        a.views.answers = {IDYES};
        editor.events.OnOk();
    };
    w->events.OnSpecialKeys();
    EXPECT_EQ(w->slots[0].groupNames[1], "Media");
    EXPECT_EQ(w->names[0], "Phone");
    EXPECT_EQ(w->groups[0], 1);
    w->events.OnOk();
    EXPECT_EQ(setting(a, HOTKEY_Alias1), L"Phone");
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup1), 1u);
}

TEST_F(ClientSetup, ACapturedHotkeyIsStoredAndRegisteredAgain) {
    press(1, CParseKey::kControl | CParseKey::kAlt, {0x1E, false});
    EXPECT_EQ(w->hotkeys[1], "Alt+Control+a");
    // The last key pressed counts: slot 3's hotkey is refused.
    press(1, CParseKey::kControl, {0x3D, false});
    w->events.OnOk();
    EXPECT_TRUE(a.views.boxShown(FormatLangText(a.lang(str::kHotkeyInUse), {"Control+F3"})));
    EXPECT_EQ(setting(a, HOTKEY_Client2), L"Control+F2");
    press(1, CParseKey::kControl, {0x3E, false});
    w->events.OnOk();
    EXPECT_EQ(setting(a, HOTKEY_Client2), L"Control+F4");
    EXPECT_TRUE(connected());
}

TEST_F(ClientSetup, UnpairingSlotThreeEmptiesItAtTheDongleAndInTheSettings) {
    a.config.SetConfigValue(0, HOTKEY_SpcKeyGroup3, 3u);
    a.views.answers = {IDNO};
    w->events.OnUnpair(2);
    EXPECT_EQ(dongle.module().pairedClients().size(), 3u);
    a.views.answers = {IDYES};
    w->events.OnUnpair(2);
    EXPECT_EQ(dongle.module().pairedClients(),
              (std::vector<BDAddr>{AgentRig::client(0), AgentRig::client(1)}));
    EXPECT_EQ(setting(a, HOTKEY_Client3), L"");
    EXPECT_EQ(setting(a, HOTKEY_BDAddr3), L"");
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup3), 0u);
    EXPECT_FALSE(w->slots[2].configured) << "the window shows the free slot";
    EXPECT_FALSE(a.views.noticeOpen);
}

TEST_F(ClientSetup, UnpairingTheFirstKeepsTheGroupOfTheClientThatMovesUp) {
    a.config.SetConfigValue(0, HOTKEY_SpcKeyGroup2, 2u);
    w->events.OnUnpair(0);
    EXPECT_EQ(setting(a, HOTKEY_Alias1), L"Bluetooth2");
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup1), 2u);
    EXPECT_EQ(setting(a, HOTKEY_Client3), L"");
}

TEST(NewClient, CapturesAHotkeyAndStoresNothing) {
    AgentRig a;
    a.addDongle();
    a.startRunning();
    const std::string before = a.config.GetConfigText(0);
    a.post(UM_NEW_CLIENT);
    FakeNewBTView* w = a.views.windows.newClient();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->texts.caption, a.lang(str::kNewClientCaption));
    w->events.OnHotkeyKey({0x3C, false}, CParseKey::kControl);
    EXPECT_EQ(w->hotkey, "Control+F2");
    w->events.OnClose();
    a.run(0);
    EXPECT_EQ(a.views.windows.newClient(), nullptr);
    EXPECT_EQ(a.config.GetConfigText(0), before);
}

TEST(RepeatedHotkey, ComparesExactTextsAndSkipsUnsetOnes) {
    using Texts = std::array<std::wstring, 6>;
    EXPECT_EQ(firstRepeatedHotkey(Texts{L"Shift+Up", L"", L"Control+F1", L"Shift+Up", L"", L""}),
              L"Shift+Up");
    EXPECT_EQ(firstRepeatedHotkey(Texts{L"Shift+Up", L"", L"Control+F1", L"", L"Control+F1", L""}),
              L"Control+F1");
    EXPECT_EQ(firstRepeatedHotkey(Texts{L"Shift+Up", L"shift+Up", L"", L"", L"", L""}),
              std::nullopt);
}

}  // namespace
