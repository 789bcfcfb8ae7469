// TarnwickMac's controller without a display, on a virtual dongle and virtual time: the program's start
// and its language, the state watch and the agent, the settings sheet, pairing and the text window.
#include <gtest/gtest.h>

#include "lib/base/Utf8Text.h"
#include "mac/core/MacMessages.h"
#include "tests/mac/MacRig.h"

namespace {

using tw::sys::DeviceEvent;

class MacControl : public ::testing::Test {
  protected:
    void SetUp() override {
        dongle = &m.addDongle();
        m.configure(SYSTEM_Lang, 2);
    }
    void launch() {
        ASSERT_EQ(m.launch(), std::nullopt);
        ASSERT_TRUE(m.control().launchAllowed());
    }

    MacRig m;
    tw::sim::SimDongle* dongle = nullptr;
};

// Key words the dongle was given since `commands` of its commands had been counted.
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

}  // namespace

TEST(MacStart, TheLanguageFollowsLangAndLang0BecomesJapanese) {
    struct Case {
        std::uint32_t lang;
        const char* language;
        std::uint32_t stored;
    };
    for (const Case c : {Case{0, "jp", 1}, Case{1, "jp", 1}, Case{2, "en", 2}, Case{7, "en", 7}}) {
        SCOPED_TRACE(c.lang);
        MacRig m;
        m.addDongle();
        m.configure(SYSTEM_Lang, c.lang);
        ASSERT_EQ(m.launch("en"), std::nullopt);
        EXPECT_EQ(m.delegate->language(), c.language);
        EXPECT_EQ(m.config.GetConfigValueDW(0, SYSTEM_Lang), c.stored);
        // Stored on the dongle too: a new start reads it back.
        m.sim.devices.CloseDevices();
        m.configure(SYSTEM_KeyMapNum, 0u);
        EXPECT_EQ(m.config.GetConfigValueDW(0, SYSTEM_Lang), c.stored);
        CLangLibrary expected;
        ASSERT_EQ(expected.load(m.programFolder / "lang" / tw::mac::textFileName(c.language)), 0);
        EXPECT_EQ(m.label(MainText::ConnectButton), expected.getText("IDS_BUTTON_CONNECTION"));
    }
}

TEST(MacStart, WithoutADongleTheAlertIsTheOnlyWindow) {
    MacRig m;
    EXPECT_EQ(m.launch("jp"), 0);
    EXPECT_EQ(m.views.alerts, std::vector<std::string>{m.text("IDS_DEVICE_NOEXIST")});
    EXPECT_FALSE(m.views.mainShown);
    EXPECT_TRUE(m.agent.starts.empty());
}

TEST(MacStart, WithoutXInputOrXTestTheWarningIsTheOnlyWindow) {
    MacRig m;
    m.addDongle();
    m.context.desktopReady = false;
    ASSERT_EQ(m.launch(), std::nullopt);
    EXPECT_FALSE(m.control().launchAllowed());
    EXPECT_EQ(m.views.warning,
              (std::vector<std::string>{m.text("IDS_SYSTEM_MSG1_VAND"), m.text("IDS_SYSTEM_MSG2"),
                                        m.text("IDS_SYSTEM_MSG3")}));
    EXPECT_FALSE(m.views.mainShown);
    EXPECT_TRUE(m.agent.starts.empty());
    EXPECT_TRUE(m.views.messageTexts.empty());
}

TEST_F(MacControl, StartSetsTheVersionsAndShowsTheMainWindow) {
    launch();
    EXPECT_EQ(m.views.messageTexts, std::vector<std::string>{m.text("IDS_APP_LOADING_VAND")});
    EXPECT_FALSE(m.views.messageOpen);
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_Version), L"2.40");
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_PrevVersion), L"2.4.0.1");
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_DeviceMac),
              CConfigMgr::convertBYTE2Mac(dongle->options().address));
    EXPECT_TRUE(m.views.mainShown);
    EXPECT_EQ(m.label(MainText::UsbState), m.text("IDS_CONN_CONNECTED"));
    EXPECT_EQ(m.label(MainText::BluetoothState), m.text("IDS_CONN_DISCONNECT"));
    EXPECT_EQ(m.label(MainText::KeyMapState), m.text("IDS_STATE_ACTIVE"));
    EXPECT_EQ(m.label(MainText::HotkeyState), "Shift+Up");
    EXPECT_EQ(m.agent.starts, std::vector<bool>{false});
    EXPECT_EQ(m.agent.leftoverEnds, 1);
    // The front-end leaves the dongle to the agent.
    EXPECT_EQ(m.sim.trans.Device_Count(), 0);
}

TEST_F(MacControl, TheFirstStartAfterAnUpdateTakesTheNewVersionAndClearsBoot) {
    m.configure(SYSTEM_Boot, 1u);
    m.configure(SYSTEM_DeviceName, std::wstring_view(L"Desk"));
    launch();
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_Version), L"2.4.0.1");
    EXPECT_EQ(m.config.GetConfigValueDW(0, SYSTEM_Boot), 0u);
    ASSERT_TRUE(m.sim.devices.OpenDevices());
    ASSERT_TRUE(m.memory.RefreshMemInfo(0));
    m.bcm.BCM_StopService(0);
    std::uint8_t name[16] = {};
    ASSERT_TRUE(m.memory.GetDeviceName(0, name, sizeof name));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), 5), std::string("Desk\0", 5));
}

TEST_F(MacControl, TheStateFileChoosesTheLabelAndAMissingOneChangesNothing) {
    launch();
    m.agent.running = false;
    const std::size_t starts = m.agent.starts.size();
    m.run(1000);
    EXPECT_EQ(m.agent.starts.size(), starts) << "no state file: no agent started";
    struct Case {
        const char* file;
        const char* label;
    };
    for (const Case c : {Case{"3", "IDS_CONN_CONNECTED"}, Case{"2", "IDS_CONN_DISCONNECT"},
                         Case{"1\n", "IDS_CONN_CONNECTABLE"}, Case{"7", "IDS_CONN_DISCONNECT"},
                         Case{"6", "IDS_CONN_CONNECTING"}}) {
        SCOPED_TRACE(c.file);
        m.writeState(c.file);
        m.run(500);
        EXPECT_EQ(m.label(MainText::BluetoothState), m.text(c.label));
    }
    // A state with no label leaves the last one.
    m.writeState("12");
    m.run(500);
    EXPECT_EQ(m.label(MainText::BluetoothState), m.text("IDS_CONN_CONNECTING"));
    // The first reading with a state file started the missing agent.
    EXPECT_EQ(m.agent.starts.size(), starts + 1);
    std::filesystem::remove(m.context.files.stateFile());
    m.writeState("3");
    std::filesystem::remove(m.context.files.stateFile());
    m.run(500);
    EXPECT_EQ(m.label(MainText::BluetoothState), m.text("IDS_CONN_CONNECTING"));
}

TEST_F(MacControl, TheSettingsSheetKeepsTheAgentStoppedUntilItCloses) {
    launch();
    m.writeState("3");
    m.control().OnSetting();
    EXPECT_FALSE(m.agent.running);
    EXPECT_EQ(m.views.settings.titles,
              (std::vector<std::string>{m.text("IDS_SETTING_BASIC"), m.text("IDS_SETTING_EXPERT"),
                                        m.text("IDS_SETTING_INPUT"), m.text("IDS_SETTING_INFO")}));
    EXPECT_EQ(m.views.settings.loads, 1);
    EXPECT_TRUE(m.views.settings.shown);
    m.run(5000);
    EXPECT_FALSE(m.agent.running) << "the state watch leaves it stopped";
    const std::size_t starts = m.agent.starts.size();

    m.config.SetConfigValue(0, SYSTEM_KeyMapUse, 2u);
    m.config.SetConfigValue(0, HOTKEY_Name, std::wstring_view(L"Control+F5"));
    m.views.settingsEvents->OnSetSucc();
    EXPECT_EQ(m.views.settings.saves, 1);
    EXPECT_FALSE(m.views.settings.shown);
    ASSERT_EQ(m.agent.starts.size(), starts + 1);
    EXPECT_TRUE(m.agent.starts.back()) << "started with --pairing";
    EXPECT_EQ(m.label(MainText::KeyMapState), m.text("IDS_STATE_NOTACTIVE"));
    EXPECT_EQ(m.label(MainText::HotkeyState), "Control+F5");
    // Saved on the dongle.
    m.sim.devices.CloseDevices();
    m.configure(SYSTEM_Boot, 0u);
    EXPECT_EQ(m.config.GetConfigValueSZ(0, HOTKEY_Name), L"Control+F5");

    // Cancel: nothing saved, the agent back.
    m.control().OnSetting();
    m.views.settingsEvents->OnSetFail();
    EXPECT_EQ(m.views.settings.saves, 1);
    EXPECT_TRUE(m.agent.running);
}

TEST_F(MacControl, APinOfFourZerosIsTypedAndTheConnectedClientStartsTheAgentWithPairing) {
    launch();
    dongle->module().addClient(AgentRig::client(1), "0000", false);
    m.control().OnPairing();
    EXPECT_FALSE(m.agent.running);
    ASSERT_TRUE(m.views.pairing.shown);
    EXPECT_TRUE(m.control().pairingStarted());
    EXPECT_TRUE(dongle->module().pairing());
    EXPECT_EQ(dongle->module().ledControlWord(), 0x3889);
    const std::size_t commands = moduleCommands(*dongle).size();
    m.views.pairing.pin = u"0000";
    m.views.pairingEvents->doPairing();
    EXPECT_EQ(keyWordsSince(*dongle, commands),
              (std::vector<std::uint16_t>{0x2430, 0x2530, 0x2430, 0x2530, 0x2430, 0x2530, 0x2430, 0x2530,
                                          0x240A, 0x250A}));
    EXPECT_TRUE(m.views.pairing.waiting);
    m.run(3000);
    EXPECT_EQ(dongle->module().connectedClient(), AgentRig::client(1));
    ASSERT_TRUE(m.agent.running);
    EXPECT_TRUE(m.agent.starts.back());
    EXPECT_FALSE(m.views.pairing.shown);
    EXPECT_FALSE(m.control().pairingStarted());
}

TEST_F(MacControl, APairingWithoutAConnectionEndsAfterAbout50Seconds) {
    launch();
    m.control().OnPairing();
    m.views.pairing.pin = u"1234";
    m.views.pairingEvents->doPairing();
    m.run(49000);
    EXPECT_TRUE(m.views.pairing.shown);
    m.run(2000);
    EXPECT_FALSE(m.views.pairing.shown);
    EXPECT_FALSE(m.agent.running) << "the pairing itself starts no agent";
    m.writeState("2");
    m.run(500);
    EXPECT_TRUE(m.agent.running) << "the state watch brings it back";
}

TEST_F(MacControl, CancelEndsThePairingModeAndStartsTheAgent) {
    launch();
    m.control().OnPairing();
    m.views.pairingEvents->OnpairFail();
    EXPECT_FALSE(dongle->module().pairing());
    EXPECT_FALSE(m.views.pairing.shown);
    ASSERT_TRUE(m.agent.running);
    EXPECT_FALSE(m.agent.starts.back());
}

TEST_F(MacControl, NoDongleWhenPairingStartsIsTold) {
    launch();
    dongle->unplug();
    m.control().OnPairing();
    EXPECT_EQ(m.views.alerts, std::vector<std::string>{m.text("IDS_DEVICE_NOEXIST")});
    EXPECT_FALSE(m.views.pairing.shown);
}

TEST_F(MacControl, TheTextWindowTypesALineWithCrLfAndShowsIt) {
    launch();
    m.run(600);
    dongle->module().clientConnects(AgentRig::kPhone);
    m.run(200);
    tw::sim::SimClient& client = *dongle->module().client(AgentRig::kPhone);
    m.control().OnTexting();
    ASSERT_TRUE(m.views.text.shown);
    m.views.text.input = u"ab";
    m.views.textEvents->sendInput();
    EXPECT_EQ(m.views.text.input, u"");
    EXPECT_EQ(m.views.text.output, u"ab");
    ASSERT_TRUE(m.await([&] { return !m.views.text.sending; }));
    std::vector<std::string> downs;
    for (const auto& entry : client.log())
        if (entry.meaning.rfind("key down", 0) == 0) downs.push_back(entry.meaning);
    // a, b, CR (no key of its own: an empty key word) and LF (Return).
    EXPECT_EQ(downs,
              (std::vector<std::string>{"key down 0x04", "key down 0x05", "key down 0x00", "key down 0x28"}));
    EXPECT_EQ(client.screenText(false), "ab\n");

    m.views.textEvents->sendInput();  // empty: nothing
    m.views.text.input = u"c";
    m.views.textEvents->sendInput();
    EXPECT_EQ(m.views.text.output, u"ab\nc");
}

TEST_F(MacControl, StopEndsALongTextAndTheWindowStaysUsable) {
    launch();
    m.config.SetConfigValue(0, PASTE_Speed, 10u);
    dongle->module().clientConnects(AgentRig::kPhone);
    m.run(200);
    m.control().OnTexting();
    m.views.text.input = std::u16string(500, u'x');
    m.views.textEvents->sendInput();
    EXPECT_TRUE(m.views.text.sending);
    m.views.textEvents->stopSending();
    ASSERT_TRUE(m.await([&] { return !m.views.text.sending; }));
    EXPECT_LT(dongle->module().client(AgentRig::kPhone)->screenText(false).size(), 500u);
}

TEST_F(MacControl, TheDonglesRemovalEndsTheProgramInOrder) {
    launch();
    DeviceEvent other{DeviceEvent::Action::Removal, DeviceEvent::Kind::Interface, "/dev/hidraw9", 0x1D54,
                      0xB002};
    m.deviceEvents.deliver(other);
    m.control().PumpMessages();
    EXPECT_EQ(m.views.exitCode, -1) << "another dongle's removal";
    // The dongle's path, as the device set opens it.
    DeviceEvent removal = other;
    ASSERT_TRUE(m.sim.devices.OpenDevices());
    removal.path = m.sim.devices.GetDevicePath(0);
    m.sim.devices.CloseDevices();
    m.deviceEvents.deliver(removal);
    m.control().PumpMessages();
    EXPECT_EQ(m.views.alerts, std::vector<std::string>{m.text("IDS_SYSTEM_EXIT_VAND")});
    EXPECT_EQ(m.views.exitCode, 0);
    EXPECT_FALSE(m.agent.running);
    EXPECT_FALSE(dongle->module().statusWord() & 0x8000) << "powered off";
}

TEST_F(MacControl, ClosingTheMainWindowAsksFirst) {
    launch();
    m.views.answer = false;
    EXPECT_FALSE(m.control().windowShouldClose());
    EXPECT_TRUE(m.agent.running);
    m.views.answer = true;
    EXPECT_TRUE(m.control().windowShouldClose());
    EXPECT_EQ(m.views.questions, (std::vector<std::string>(2, m.text("IDS_MAIN_EXIT"))));
    EXPECT_FALSE(m.agent.running);
    EXPECT_EQ(m.views.exitCode, 0);
}
