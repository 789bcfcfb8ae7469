// The agent's core without a display: start-up, the main window's timers and messages, and connection
// tracking, against virtual dongles on virtual time.
#include <gtest/gtest.h>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/CVexmoorApp.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/WindowPosition.h"
#include "platform/input/VirtualKeys.h"
#include "platform/sys/NamedLock.h"
#include "platform/sys/SystemLanguage.h"
#include "tests/agent/AgentRig.h"
#include "tests/settings/FileText.h"

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;
using tw::sim::FaultKind;
using tw::sys::DeviceEvent;

std::wstring setting(AgentRig& a, ConfigList key, std::uint16_t dongle = 0) {
    return a.config.GetConfigValueSZ(dongle, key);
}

// ------------------------------------------------------------------------------------------------
// Start-up

TEST(AgentStartup, WithADongleShowsItsPresenceThenTheWindowThenItsConnectionState) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.configure(SYSTEM_Lang, 2);
    ASSERT_TRUE(a.start());

    ASSERT_EQ(a.views.notices.size(), 1u);
    EXPECT_EQ(a.views.notices[0], FormatLangText(a.lang(str::kOpeningDongles), {"VandroAir"}));
    EXPECT_FALSE(a.views.noticeOpen);
    EXPECT_EQ(a.views.text(IDC_PRESENCE_LABEL), a.lang(str::kDongleAttached));
    EXPECT_EQ(a.views.text(IDC_HOTKEY_LABEL), "Shift+Up");
    EXPECT_EQ(a.views.text(IDC_KEYMAP_LABEL), a.lang(str::kKeyMapOn));
    EXPECT_EQ(a.views.text(IDC_CLIENT1_LABEL), "Bluetooth1");
    EXPECT_EQ(a.views.aboutText, a.lang(str::kAbout));
    EXPECT_TRUE(a.views.trayShown);
    EXPECT_EQ(a.views.trayMenu.resourceId, IDR_TRAY_MENU_ENGLISH);
    EXPECT_EQ(a.views.tooltip, "VandroAir");
    EXPECT_TRUE(a.views.centred);
    EXPECT_EQ(a.views.hiddenControls, std::vector<int>{IDC_HIDDEN_ON_START});
    EXPECT_FALSE(a.views.visible);
    EXPECT_NE(a.hookCalls().owner, 0u) << "init was given the event thread";

    a.run(499);
    EXPECT_FALSE(a.views.visible);
    a.run(1);
    EXPECT_TRUE(a.views.visible);
    EXPECT_FALSE(a.window->IsInitialJobDone());
    a.run(200);
    EXPECT_TRUE(a.window->IsInitialJobDone());
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
    EXPECT_TRUE(a.logged("[INFO] ## All initial job -  Done!!"));
    EXPECT_TRUE(dongle.module().running());
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnectable));
    EXPECT_EQ(AgentRig::ledWords(dongle).back(), 0x38A8);

    // What the start recorded about the dongle and the program in its configuration.
    EXPECT_EQ(setting(a, SYSTEM_DeviceMac), L"00:0a:77:5e:00:01");
    EXPECT_EQ(setting(a, SYSTEM_Version), L"2.1");
}

TEST(AgentStartup, WithoutADongleShowsItsAbsenceAndWaitsWithPollingOff) {
    AgentRig a;
    ASSERT_TRUE(a.start());
    EXPECT_TRUE(a.logged("[INFO] There is no detected device. [Code: 0x00010001] "));
    EXPECT_EQ(a.views.text(IDC_PRESENCE_LABEL), a.lang(str::kDongleMissing));
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), " ---");
    ASSERT_FALSE(a.views.balloons.empty());
    EXPECT_EQ(a.views.balloons.back().text, a.lang(str::kAbsenceBalloon));
    EXPECT_EQ(a.views.balloons.back().icon, BalloonIcon::Warning);
    a.run(5000);
    EXPECT_TRUE(a.views.visible);
    EXPECT_FALSE(a.window->IsInitialJobDone()) << "timer 1 starts no initial job without a dongle";
    EXPECT_FALSE(a.hooks().IsDevicePollingEnabled());
    EXPECT_EQ(GetLangID(), 2) << "the language chosen is kept";
}

TEST(AgentStartup, AutoStartedItStaysInTheTray) {
    AgentRig a;
    a.addDongle();
    a.startRunning(true);
    a.run(5000);
    EXPECT_TRUE(a.views.notices.empty());
    EXPECT_EQ(a.views.shows, 0);
    EXPECT_TRUE(a.views.trayShown);
}

TEST(AgentStartup, LanguageFollowsTheDongleOrTheUsersSettingOrTheSession) {
    struct Case {
        bool dongle;
        int langId;
        std::uint16_t session;
        int expected;
    };
    const Case cases[] = {
        {false, 0, tw::sys::kLanguageJapanese, 1},  {false, 0, tw::sys::kLanguageKorean, 1},
        {false, 0, tw::sys::kLanguageEnglishUs, 2}, {false, 1, tw::sys::kLanguageEnglishUs, 1},
        {true, 2, tw::sys::kLanguageEnglishUs, 1},  // a new dongle's setting reads as Japanese
    };
    for (const Case& c : cases) {
        AgentRig a;
        if (c.dongle) a.addDongle();
        SetLangID(c.langId);
        a.context.systemLanguage = c.session;
        ASSERT_TRUE(a.start());
        EXPECT_EQ(a.window->Language(), c.expected) << c.langId << " " << c.session;
        EXPECT_EQ(GetLangID(), c.expected);
        EXPECT_EQ(a.views.trayMenu.resourceId,
                  c.expected == 1 ? IDR_TRAY_MENU_JAPANESE : IDR_TRAY_MENU_ENGLISH);
        EXPECT_EQ(a.views.trayMenu.items.back().command, ID_APP_EXIT);
    }
}

TEST(AgentStartup, AMissingLanguageLibraryEndsItWithCode18) {
    AgentRig a;
    std::filesystem::remove(a.programFolder / "lang" / "English.lng");
    EXPECT_FALSE(a.start());
    EXPECT_EQ(a.views.exitCode, 18);
    ASSERT_EQ(a.notices.notices().size(), 1u);
    EXPECT_EQ(a.notices.notices()[0].text, "Failed to load language library. \n[Code:2] ");
    EXPECT_FALSE(a.views.windowCreated);
}

TEST(AgentStartup, HookLibraryFailuresAreToldAndTheAgentRunsWithoutForwarding) {
    struct Case {
        const char* library;
        bool refuse;
        const char* reason;
    };
    const Case cases[] = {
        {"libmissing.so", false, "Failed to open DLL library"},
        {"libfakehook-partial.so", false, "Invalid hook library!!"},
        {"libfakehook.so", true, "Cannot initialize hook library; is this app already running?"},
    };
    for (const Case& c : cases) {
        AgentRig a(c.library);
        a.addDongle();
        if (c.refuse) a.refuseHookInit();
        a.startRunning();
        EXPECT_TRUE(a.views.boxShown(c.reason)) << c.library;
        EXPECT_TRUE(a.views.boxShown(a.lang(str::kHookLibraryFailed)));
        EXPECT_TRUE(a.logged(std::string("Can't load hook library! DLL name is ") + c.library));
        EXPECT_TRUE(a.views.trayShown) << "start-up goes on";

        a.connect(0);
        EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
        EXPECT_TRUE(a.session().IsLocal()) << "input stays on the PC";
        EXPECT_EQ(a.hookCalls().installs, 0);
    }
}

TEST(AgentStartup, ADongleThatCannotBeOpenedEndsItWithCode18) {
    AgentRig a;
    a.addDongle().faults().add(FaultKind::DeviceFailed, {}, 0, -1);
    EXPECT_FALSE(a.start());
    EXPECT_EQ(a.views.exitCode, 18);
}

TEST(AgentStartup, TheTrayIconIsTriedAgainEveryThreeSecondsAndAtLastGivenUp) {
    AgentRig a;
    a.views.trayAvailable = false;
    ASSERT_TRUE(a.start());
    EXPECT_EQ(a.views.trayAttempts, 1);
    a.run(6000);
    EXPECT_EQ(a.views.trayAttempts, 3);
    a.views.trayAvailable = true;
    a.run(3000);
    EXPECT_TRUE(a.views.trayShown);
    a.run(60000);
    EXPECT_EQ(a.views.trayAttempts, 4);

    AgentRig b;
    b.views.trayAvailable = false;
    ASSERT_TRUE(b.start());
    b.run(199 * 3000 - 1);
    EXPECT_EQ(b.views.exitCode, -1);
    b.run(1);
    EXPECT_EQ(b.views.trayAttempts, 200);
    EXPECT_TRUE(b.views.boxShown(b.lang(str::kTrayIconFailed)));
    EXPECT_EQ(b.views.exitCode, 18);
}

TEST(AgentStartup, AnotherVersionsSettingsAdviseTheSupportPage) {
    struct Case {
        const wchar_t* recorded;
        bool advised;
    };
    for (const Case& c : {Case{L"1.5", true}, Case{L"2.1", false}, Case{L"2.10", false}}) {
        AgentRig a;
        a.addDongle();
        a.configure(SYSTEM_Lang, 2);
        a.configure(SYSTEM_Version, std::wstring(c.recorded));
        ASSERT_TRUE(a.start());
        EXPECT_EQ(a.views.boxShown(a.lang(str::kVersionMismatch)), c.advised);
        EXPECT_EQ(a.browser.opened, c.advised ? std::vector<std::string>{a.lang(str::kSupportPage)}
                                              : std::vector<std::string>{});
    }
}

TEST(AgentStartup, TheWindowGoesWhereItWasKeptOnTheScreen) {
    AgentRig a;
    SaveWindowPosition({1900, 100, 2300, 400}, L"MainFrame");
    ASSERT_TRUE(a.start());
    EXPECT_FALSE(a.views.centred);
    EXPECT_EQ(a.views.window, (WindowRect{1520, 100, 1920, 400}));
}

TEST(AgentStartup, ASecondAgentTellsTheUserAndLeavesTheFirstAlone) {
    AgentRig a;
    tw::sys::NamedLock first(CVexmoorApp::InstanceLockPath());
    ASSERT_TRUE(first.tryLock());
    CVexmoorApp second(a.context, a.views);
    EXPECT_EQ(second.InitInstance({}), 0);
    ASSERT_EQ(a.views.boxes.size(), 1u);
    EXPECT_EQ(a.views.boxes[0].text, "プログラムもう実行中です.");
    EXPECT_FALSE(a.views.windowCreated);
    EXPECT_TRUE(first.isHeld());

    first.unlock();
    CVexmoorApp only(a.context, a.views);
    EXPECT_EQ(only.InitInstance({"-as"}), std::nullopt);
    EXPECT_TRUE(a.views.windowCreated);
}

// ------------------------------------------------------------------------------------------------
// Connection tracking

TEST(AgentConnection, AClientConnectingAndLeavingShowsAndForwards) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.configure(SYSTEM_Lang, 2);
    a.startRunning();
    const std::size_t balloonsBefore = a.views.balloons.size();

    dongle.module().clientConnects(AgentRig::kPhone);
    a.poll();
    EXPECT_EQ(a.views.balloons.size(), balloonsBefore) << "a connection is seen once it has settled";
    a.run(200);
    a.poll();
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
    EXPECT_EQ(AgentRig::ledWords(dongle).back(), 0x388B);
    ASSERT_GE(a.views.balloons.size(), balloonsBefore + 2);
    EXPECT_EQ(a.views.balloons[balloonsBefore].title, a.lang(str::kBalloonTitle));
    EXPECT_EQ(a.views.balloons[balloonsBefore].text, "[Control+F1] Connected to Bluetooth1.");
    EXPECT_EQ(a.views.balloons.back().text, a.lang(str::kForwardingStarted));
    EXPECT_FALSE(a.session().IsLocal());
    EXPECT_EQ(a.hookCalls().installs, 1);
    EXPECT_EQ(a.hookCalls().mode, 6u) << "keyboard and mouse";
    EXPECT_TRUE(GetRecovery());
    EXPECT_TRUE(a.logged("######### Connected ###########"));
    a.run(3000);
    EXPECT_FALSE(a.views.balloonVisible) << "timer 10 takes the balloon away";

    dongle.module().clientDisconnects();
    a.poll();
    EXPECT_TRUE(a.session().IsLocal());
    EXPECT_EQ(a.hookCalls().uninstalls, 1);
    EXPECT_EQ(a.hookCalls().mode, 0u);
    EXPECT_FALSE(GetRecovery());
    EXPECT_TRUE(std::any_of(a.views.balloons.begin(), a.views.balloons.end(), [&](const auto& balloon) {
        return balloon.text == a.lang(str::kForwardingStopped);
    }));
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnectable));
    EXPECT_EQ(a.views.balloons.back().text, "[Control+F1] Waiting for Bluetooth1 to connect.");
    EXPECT_EQ(AgentRig::ledWords(dongle).back(), 0x38A8);
}

TEST(AgentConnection, WithTheLedOptionOffEveryStateSendsTheWordOff) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.configure(SYSTEM_LEDOnOff, 2);
    a.startRunning();
    a.connect(0);
    dongle.module().clientDisconnects();
    a.poll();
    const auto words = AgentRig::ledWords(dongle);
    ASSERT_GE(words.size(), 3u);
    for (std::uint16_t word : words) EXPECT_EQ(word, 0x3800);
}

TEST(AgentConnection, ASettlingOrFaultyModuleIsNotActedOn) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning();
    // The module restarts and fails: its connection bits change, but the word is not sound.
    dongle.module().scriptStartFailure(tw::sim::SimModule::StartFailure::Bit10);
    ASSERT_NE(a.sim.trans.BCM_Reset(0), 0);
    a.poll();
    a.poll();
    EXPECT_EQ(a.loggedCount("[BCM Error] BCM does NOT work correctly. [wBcmStat:0x400"), 2);
    EXPECT_FALSE(a.logged("Change conn-mode"));
}

TEST(AgentConnection, AReadErrorSkipsTheDongleForTheCycle) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning();
    dongle.faults().add(FaultKind::NoReply);
    a.poll();
    EXPECT_TRUE(a.logged("[INFO] Error - UpdateDevState() : 0x80002001."));
}

TEST(AgentConnection, ModifiersHeldAfterAConnectionKeepInputOnThePc) {
    AgentRig a;
    a.addDongle();
    a.startRunning();
    a.keyboard.setKeyDown(tw::input::vk::Control, true);
    const auto before = a.sim.clock.now();
    a.connect(0);
    EXPECT_GE(a.sim.clock.now() - before, 5000ms);
    ASSERT_FALSE(a.notices.notices().empty());
    EXPECT_EQ(a.notices.notices().back().text, a.lang(str::kModifiersHeld));
    EXPECT_TRUE(a.session().IsLocal());
    EXPECT_EQ(a.hookCalls().installs, 0);
}

TEST(AgentConnection, NoConnectionInformationIsReportedAsAFailureWithoutABalloon) {
    AgentRig a;
    a.addDongle();
    a.startRunning();
    const std::size_t balloons = a.views.balloons.size();
    a.session().OnConnectionChange(0, 0, {});
    a.settle();
    a.window->PumpMessages();
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateUnknown));
    EXPECT_EQ(a.views.balloons.size(), balloons);
}

// A connectable dongle is told once, not in every cycle (one LED command and one balloon each time), and
// so is every dongle after a resume.
TEST(AgentConnection, EachStateIsHandledOnceForEveryDongle) {
    AgentRig a;
    tw::sim::SimDongle& first = a.addDongle();
    tw::sim::SimDongle& second = a.addDongle();
    a.startRunning();
    first.module().clientConnects(AgentRig::client(0));
    a.run(200);
    a.poll();
    first.module().clientDisconnects();
    for (int cycle = 0; cycle < 5; ++cycle) a.poll();
    EXPECT_EQ(a.loggedCount("######### Connectable ###########"), 1);

    a.powerEvents.deliver(tw::sys::IPowerEvents::Event::Suspend);
    a.run(10);
    a.powerEvents.deliver(tw::sys::IPowerEvents::Event::Resume);
    a.run(10);
    const std::size_t leds = AgentRig::ledWords(first).size() + AgentRig::ledWords(second).size();
    for (int cycle = 0; cycle < 5; ++cycle) a.poll();
    EXPECT_EQ(AgentRig::ledWords(first).size() + AgentRig::ledWords(second).size(), leds)
        << "nothing changed since the resume";
    EXPECT_EQ(a.loggedCount("######### Connectable ###########"), 1);
}

TEST(AgentConnection, ThePollingThreadFollowsTheDongleOnItsOwn) {
    AgentRig a;
    a.context.pollingThread = true;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning();
    dongle.module().clientConnects(AgentRig::kPhone);
    // The polling thread, the event thread and the hook thread wait on the clock between their turns.
    for (int step = 0; step < 50 && a.session().IsLocal(); ++step) {
        ASSERT_TRUE(a.sim.clock.awaitWaiters(3));
        a.run(100);
    }
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
    EXPECT_FALSE(a.session().IsLocal());
    a.hooks().StopPolling();
    EXPECT_FALSE(a.hooks().IsPollingEnabled());
}

// ------------------------------------------------------------------------------------------------
// Clients and pairing

TEST(AgentPairing, ThreePairedClientsWithoutSettingsGetDefaultHotkeysAndNames) {
    AgentRig a;
    a.addDongle(3);
    ASSERT_TRUE(a.start());
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(setting(a, configKey(HOTKEY_Client1, s)), L"Control+F" + std::to_wstring(s + 1));
        EXPECT_EQ(setting(a, configKey(HOTKEY_Alias1, s)), L"Bluetooth" + std::to_wstring(s + 1));
        EXPECT_EQ(a.hooks().ClientEntryOf(0, static_cast<std::uint16_t>(s)).address, AgentRig::client(s));
    }
    EXPECT_EQ(setting(a, HOTKEY_Client4), L"");
    EXPECT_EQ(a.views.text(IDC_CLIENT3_LABEL), "Bluetooth3");
    EXPECT_EQ(a.views.text(IDC_CLIENT4_LABEL), "");
    const std::string saved = ReadFile(a.config.GetConfigFileName(0));
    EXPECT_NE(saved.find("Client3=Control+F3"), std::string::npos) << saved;
}

TEST(AgentPairing, AClientNoLongerPairedLeavesTheSettings) {
    AgentRig a;
    a.addDongle(1);
    a.configure(HOTKEY_Client2, std::wstring(L"Control+F2"));
    a.configure(HOTKEY_Alias2, std::wstring(L"Gone"));
    a.configure(HOTKEY_BDAddr2, std::wstring(L"aa:bb:cc:dd:ee:ff"));
    ASSERT_TRUE(a.start());
    EXPECT_EQ(setting(a, HOTKEY_Client2), L"");
    EXPECT_EQ(setting(a, HOTKEY_Alias2), L"");
    EXPECT_EQ(setting(a, HOTKEY_Client1), L"Control+F1");
}

TEST(AgentPairing, ConnectButtonPairsANewClientAndSyncsWhenItConnects) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle(0);
    a.startRunning();
    dongle.module().addClient(AgentRig::kPhone, "0000", false);
    // The PIN window types the PIN on the dongle; the client pairs and connects. The connect thread may
    // open the window before the button's message has been pumped to the end, so the searching state is
    // looked at while the window shows, before the PIN changes it.
    a.views.windows.pinScript = [&](FakePinInputView& pin) {
        EXPECT_TRUE(dongle.module().pairing());
        EXPECT_TRUE(a.window->IsPairingInProgress());
        EXPECT_EQ(AgentRig::ledWords(dongle).back(), 0x3889) << "searching";
        pin.typed = "0000";
        return IDOK;
    };
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(a.await([&] { return a.views.windows.pinWindows == 1; }));
    a.run(200);
    a.poll();
    a.run(10);
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_FALSE(a.hooks().IsPairingPending());
    EXPECT_EQ(setting(a, HOTKEY_Client1), L"Control+F1");
    EXPECT_EQ(setting(a, HOTKEY_BDAddr1), L"11:22:33:44:55:66");
    EXPECT_FALSE(setting(a, SYSTEM_OpenDate1).empty()) << "the first connected pairing is dated";
    EXPECT_EQ(a.views.text(IDC_CLIENT1_LABEL), "Bluetooth1");
    EXPECT_TRUE(a.session().IsLocal()) << "a new pairing does not start forwarding";
}

// A second phone paired beside the first is the client connected: the balloon names it, and the first
// phone's hotkey brings the first phone.
TEST(AgentPairing, ASecondPhoneIsTheConnectedClientAndTheFirstOnesHotkeySwitchesBack) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle(1);
    a.configure(SYSTEM_Lang, 2);
    a.startRunning();
    dongle.module().addClient(AgentRig::client(1), "0000", false);
    a.views.windows.pinScript = [&](FakePinInputView& pin) {
        pin.typed = "0000";
        return IDOK;
    };
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(a.await([&] { return a.views.windows.pinWindows == 1; }));
    a.run(200);
    a.poll();
    a.run(10);
    ASSERT_EQ(dongle.module().connectedClient(), std::optional(AgentRig::client(1)));
    EXPECT_EQ(setting(a, HOTKEY_BDAddr2), L"11:22:33:44:55:67");
    EXPECT_EQ(a.session().CurrentClient(0), 1);
    EXPECT_EQ(a.views.balloons.back().text, "[Control+F2] Connected to Bluetooth2.");

    a.post(WM_HOTKEY, CHotkeyOption::kIdClient);
    a.runJobs();
    EXPECT_EQ(dongle.module().connectedClient(), std::optional(AgentRig::client(0)));
    EXPECT_EQ(a.session().CurrentClient(0), 0);
    EXPECT_TRUE(a.session().IsForwarding()) << "the hotkey gives its client the input";
}

TEST(AgentPairing, APairingThatDoesNotConnectShowsTheStateAfterFiveSeconds) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle(0);
    a.startRunning();
    a.views.windows.pinScript = [](FakePinInputView&) { return IDOK; };
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(a.await([&] { return a.views.windows.pinWindows == 1; }));
    a.run(4999);
    EXPECT_TRUE(a.window->IsPairingInProgress());
    a.run(1);
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_NE(AgentRig::ledWords(dongle).back(), 0x3889);
}

TEST(AgentPairing, WithSeveralDonglesTheUserPicksOneByName) {
    AgentRig a;
    a.addDongle(0);
    tw::sim::SimDongle& second = a.addDongle(0);
    a.startRunning();
    a.views.devListAnswer = IDCANCEL;
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    EXPECT_EQ(a.views.devListItems, (std::vector<std::string>{"Vandro Air", "Vandro Air"}));
    EXPECT_FALSE(a.window->IsPairingInProgress());

    a.views.devListAnswer = IDOK;
    a.views.devListSelection = 1;
    bool pairing = false;
    a.views.windows.pinScript = [&](FakePinInputView&) {
        pairing = second.module().pairing();
        return IDCANCEL;
    };
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(a.await([&] { return a.views.windows.pinWindows == 1; }));
    EXPECT_TRUE(pairing) << "the chosen dongle pairs when the PIN window shows";
}

TEST(AgentPairing, NoDongleOrAFullClientTableIsToldInstead) {
    AgentRig a;
    ASSERT_TRUE(a.start());
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kNoDongle)));

    AgentRig b;
    b.addDongle();
    b.startRunning();
    b.hooks().StoreConnState(0, CHookMgr::kStateTableFull, 0);
    b.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    EXPECT_TRUE(b.views.boxShown(b.lang(str::kClientTableFull)));
    EXPECT_FALSE(b.window->IsPairingInProgress());
}

// ------------------------------------------------------------------------------------------------
// Devices coming and going, sleep

TEST(AgentDevices, TheLastDongleLeavingStopsForwardingAndItsReturnIsPickedUp) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning();
    a.connect(0);
    ASSERT_FALSE(a.session().IsLocal());
    const std::string commandPath = a.sim.devices.GetDevicePath(0);

    dongle.unplug();
    a.deviceEvents.deliver(a.interfaceEvent(DeviceEvent::Action::Removal, "sim:0:0#1"));
    a.run(0);
    EXPECT_FALSE(a.session().IsLocal()) << "a removal counts for the interface the agent has open";
    a.deviceEvents.deliver(a.interfaceEvent(DeviceEvent::Action::Removal, commandPath));
    a.run(0);
    EXPECT_TRUE(a.session().IsLocal());
    EXPECT_FALSE(a.hooks().IsDevicePollingEnabled());
    EXPECT_EQ(a.views.text(IDC_PRESENCE_LABEL), a.lang(str::kDongleMissing));
    EXPECT_EQ(a.sim.trans.Device_Count(), 0);

    dongle.replug();
    a.deviceEvents.deliver(a.interfaceEvent(DeviceEvent::Action::Arrival, "sim:0:2#2"));
    a.run(999);
    EXPECT_EQ(a.sim.trans.Device_Count(), 0);
    a.run(1);
    EXPECT_EQ(a.sim.trans.Device_Count(), 1) << "timer 11 opened it";
    a.run(100);
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled()) << "timer 7 ran the initial job";
    EXPECT_EQ(a.views.text(IDC_PRESENCE_LABEL), a.lang(str::kDongleAttached));
    a.connect(0);
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateConnected));
}

TEST(AgentDevices, OneOfTwoDonglesLeavingReopensTheOther) {
    AgentRig a;
    a.addDongle();
    tw::sim::SimDongle& second = a.addDongle();
    a.startRunning();
    const std::string path = a.sim.devices.GetDevicePath(1);
    second.unplug();
    a.deviceEvents.deliver(a.interfaceEvent(DeviceEvent::Action::Removal, path));
    a.run(0);
    EXPECT_EQ(a.sim.trans.Device_Count(), 1);
    EXPECT_EQ(a.views.text(IDC_PRESENCE_LABEL), a.lang(str::kDongleAttached));
    a.run(1000);
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
}

TEST(AgentDevices, OtherDevicesAreLookedAtButLeftAlone) {
    AgentRig a;
    a.addDongle();
    a.context.programVolume = 0x0811;
    a.context.programVolumeName = "/dev/sdb1";
    a.startRunning();
    DeviceEvent keyboard = a.interfaceEvent(DeviceEvent::Action::Removal, a.sim.devices.GetDevicePath(0));
    keyboard.vendorId = 0x046D;
    a.deviceEvents.deliver(keyboard);
    DeviceEvent otherVolume;
    otherVolume.action = DeviceEvent::Action::Removal;
    otherVolume.kind = DeviceEvent::Kind::Volume;
    otherVolume.deviceNumber = 0x0821;
    a.deviceEvents.deliver(otherVolume);
    a.run(1000);
    EXPECT_EQ(a.sim.trans.Device_Count(), 1);
    EXPECT_TRUE(a.logged("[INFO] Detect VOLUME device! "));
    EXPECT_EQ(a.views.exitCode, -1);
}

TEST(AgentDevices, TheProgramsOwnVolumeLeavingEndsTheAgent) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.configure(SYSTEM_Lang, 2);
    a.context.programVolume = 0x0811;
    a.context.programVolumeName = "/dev/sdb1";
    a.startRunning();
    DeviceEvent volume;
    volume.action = DeviceEvent::Action::Removal;
    volume.kind = DeviceEvent::Kind::Volume;
    volume.path = "/dev/sdb1";
    volume.deviceNumber = 0x0811;
    a.deviceEvents.deliver(volume);
    a.run(0);
    EXPECT_EQ(a.views.notices.back(), "The drive /dev/sdb1 has been removed. VandroAir will now close.");
    // Nothing of that drive's dongle is acted on any more.
    a.deviceEvents.deliver(a.interfaceEvent(DeviceEvent::Action::Arrival, "sim:0:2#1"));
    a.run(299);
    EXPECT_EQ(a.views.exitCode, -1);
    a.run(1);
    EXPECT_EQ(a.views.exitCode, 0);
    EXPECT_TRUE(dongle.module().heldInReset()) << "powered off on the way out";
}

TEST(AgentDevices, SleepPowersTheDonglesOffAndWakingReopensThemAfterAPause) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning(true);
    a.powerEvents.deliver(tw::sys::IPowerEvents::Event::Suspend);
    a.run(0);
    EXPECT_TRUE(dongle.module().heldInReset());
    EXPECT_FALSE(a.hooks().IsDevicePollingEnabled());
    EXPECT_EQ(a.powerEvents.handled, 1);
    EXPECT_TRUE(a.logged("[DEBUG] System going down! "));

    const auto before = a.sim.clock.now();
    a.powerEvents.deliver(tw::sys::IPowerEvents::Event::Resume);
    a.run(0);
    EXPECT_GE(a.sim.clock.now() - before, 2500ms);
    EXPECT_TRUE(a.logged("[DEBUG] System going up! "));
    EXPECT_FALSE(dongle.module().heldInReset());
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
    EXPECT_TRUE(a.views.notices.empty()) << "auto-started: no notice on the way back either";

    a.post(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE);
    EXPECT_TRUE(a.logged("[DEBUG] Power status has changed! "));

    // Dongles that cannot be opened after waking end the agent.
    dongle.faults().add(FaultKind::DeviceFailed, {}, 0, -1);
    a.post(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    EXPECT_EQ(a.views.exitCode, 18);
}

// ------------------------------------------------------------------------------------------------
// The user's commands

TEST(AgentCommands, QuitFromTheTrayAsksThenSavesThePositionAndPowersOff) {
    AgentRig a;
    tw::sim::SimDongle& dongle = a.addDongle();
    a.startRunning();
    a.views.window = {100, 200, 500, 500};
    a.views.answers = {IDNO};
    a.post(WM_COMMAND, ID_APP_EXIT);
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kQuitQuestion)));
    EXPECT_EQ(a.views.exitCode, -1);

    a.post(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(a.views.exitCode, 0);
    EXPECT_FALSE(a.views.trayShown);
    EXPECT_TRUE(dongle.module().heldInReset());
    EXPECT_EQ(CAppSettings(CAppSettings::userFile()).Read(L"MainFrame", L"Position"), L"100 200 500 500");
    EXPECT_EQ(a.sim.trans.Device_Count(), 0);
}

TEST(AgentCommands, TheCloseButtonHidesToTheTrayUnlessOnlyCtrlIsHeld) {
    AgentRig a;
    a.addDongle();
    a.startRunning();
    ASSERT_TRUE(a.views.visible);
    a.post(WM_COMMAND, IDC_CLOSE_BUTTON);
    EXPECT_FALSE(a.views.visible);
    EXPECT_EQ(a.views.balloons.back().title, a.lang(str::kAppTitle));
    EXPECT_EQ(a.views.balloons.back().text, a.lang(str::kBalloonTitle));
    a.post(WM_COMMAND, ID_TRAY_OPEN);
    EXPECT_TRUE(a.views.visible);

    a.keyboard.setKeyDown(tw::input::vk::Control, true);
    a.keyboard.setKeyDown(tw::input::vk::Shift, true);
    a.post(WM_COMMAND, IDC_CLOSE_BUTTON);
    EXPECT_EQ(a.views.exitCode, -1);
    a.keyboard.setKeyDown(tw::input::vk::Shift, false);
    a.post(WM_COMMAND, IDC_CLOSE_BUTTON);
    EXPECT_EQ(a.views.exitCode, 0);
}

TEST(AgentCommands, TrayClickAboutAndQuitMessage) {
    AgentRig a;
    a.context.systemLanguage = tw::sys::kLanguageKorean;
    a.addDongle();
    a.startRunning();
    a.post(UM_TRAY_NOTIFY);
    EXPECT_EQ(a.views.trayMenuShows, 1);
    a.views.tickerClicks = {1, 9};
    a.post(WM_SYSCOMMAND, IDM_ABOUT);
    EXPECT_TRUE(a.views.aboutBoxes.empty()) << "Japanese on a Korean system: the link window instead";
    EXPECT_EQ(a.views.ticker.about, a.lang(tw::agent::str::kTickerAbout));
    EXPECT_EQ(a.views.ticker.support,
              "* " + a.lang(tw::agent::str::kTickerSupport) + "support@callowmere.example");
    ASSERT_EQ(a.views.ticker.links.size(), 10u);
    EXPECT_EQ(a.views.ticker.links[1], a.lang(952));
    EXPECT_EQ(a.views.ticker.links[9], "") << "unused links are emptied";
    EXPECT_EQ(a.browser.opened, std::vector<std::string>{a.lang(953)}) << "an empty link opens nothing";
    a.post(UM_QUIT);
    EXPECT_EQ(a.views.exitCode, 0);
}

TEST(AgentCommands, NoticesOfClientSwitchesAndClients) {
    AgentRig a;
    a.addDongle();
    a.configure(SYSTEM_Lang, 2);
    a.startRunning();
    a.post(UM_SHOW_SPLASH, kSplashSwitching);
    EXPECT_EQ(a.views.notices.back(), a.lang(str::kNoticeSwitching));
    EXPECT_TRUE(a.logged("OnShowSplash(2, 0)"));
    a.post(UM_SHOW_SPLASH, kSplashClose);
    EXPECT_FALSE(a.views.noticeOpen);
    a.post(UM_SHOW_SPLASH, kSplashClient, 0x0000);
    EXPECT_EQ(a.views.notices.back(), "Bluetooth device: Bluetooth1\nHotkey: Control+F1");
    a.post(UM_SHOW_SPLASH, kSplashClientWithProduct, 0x0000);
    EXPECT_EQ(a.views.notices.back(), "Tarnwick\nBluetooth device: Bluetooth1\nHotkey: Control+F1");
    const std::size_t shown = a.views.notices.size();
    a.post(UM_SHOW_SPLASH, kSplashClient, 0x0002);
    EXPECT_EQ(a.views.notices.size(), shown) << "an empty slot shows nothing";
}

}  // namespace
