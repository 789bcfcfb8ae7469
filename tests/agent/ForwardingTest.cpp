// Forwarding without a display: key events through the event and hook threads to a virtual client, the
// pointer's words, the hotkeys and the lock keys, against virtual dongles on virtual time.
#include <gtest/gtest.h>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "tests/agent/ForwardingRig.h"

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;
namespace vk = tw::input::vk;

// ------------------------------------------------------------------------------------------------
// Keys

struct KeyStroke {
    unsigned virtualKey;
    std::uint8_t scan;
    bool extended;
    bool released;
};
struct KeyCase {
    const char* name;
    std::vector<KeyStroke> events;
    std::vector<std::uint16_t> words;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyWords : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyWords, ReachTheClient) {
    ForwardingRig f;
    f.startForwarding();
    for (const KeyStroke& e : GetParam().events) f.key(e.virtualKey, e.scan, e.extended, e.released);
    EXPECT_EQ(f.words(), GetParam().words);
    EXPECT_TRUE(f.client().pressedKeys().empty());
    EXPECT_EQ(f.client().modifiers(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forwarding, KeyWords,
    ::testing::Values(
        KeyCase{"HeldLetterSendsOneDownAndOneUp",
                {{'A', 0x1E, false, false},
                 {'A', 0x1E, false, false},
                 {'A', 0x1E, false, false},
                 {'A', 0x1E, false, true}},
                {0x2404, 0x2504}},
        KeyCase{
            "RightCtrlIsTheCtrlBit", {{0xA3, 0x1D, true, false}, {0xA3, 0x1D, true, true}}, {0x2601, 0x2701}},
        KeyCase{
            "RightAltIsTheAltBit", {{0xA5, 0x38, true, false}, {0xA5, 0x38, true, true}}, {0x2604, 0x2704}},
        KeyCase{"KeypadSeven", {{0x24, 0x47, false, false}, {0x24, 0x47, false, true}}, {0x245F, 0x255F}},
        KeyCase{"Home", {{0x24, 0x47, true, false}, {0x24, 0x47, true, true}}, {0x244A, 0x254A}},
        KeyCase{"NumLock", {{0x90, 0x45, true, false}, {0x90, 0x45, true, true}}, {0x2453, 0x2553}},
        KeyCase{"Pause", {{0x13, 0x45, false, false}, {0x13, 0x45, false, true}}, {0x2448, 0x2548}},
        KeyCase{"ExtendedEnterAndSlash",
                {{0x0D, 0x1C, true, false},
                 {0x0D, 0x1C, true, true},
                 {0x6F, 0x35, true, false},
                 {0x6F, 0x35, true, true}},
                {0x2428, 0x2528, 0x2438, 0x2538}},
        KeyCase{"HangulKeyGetsAReleaseOfItsOwn", {{0x15, 0xF2, false, false}}, {0x2490, 0x2590}},
        KeyCase{"HanjaKeyGetsAReleaseOfItsOwn", {{0x19, 0xF1, false, false}}, {0x2491, 0x2591}},
        KeyCase{"HangulOnTheRightAltPosition",
                {{0x15, 0x38, true, false}, {0x15, 0x38, true, true}},
                {0x2490, 0x2590}},
        KeyCase{"ReleaseOfAKeyNeverPressedIsDropped", {{'B', 0x30, false, true}}, {}},
        KeyCase{
            "InjectedKeyWithoutScanCodeIsDropped", {{'Q', 0x00, false, false}, {'Q', 0x00, false, true}}, {}},
        KeyCase{"ShiftedLetter",
                {{0xA0, 0x2A, false, false},
                 {'A', 0x1E, false, false},
                 {'A', 0x1E, false, true},
                 {0xA0, 0x2A, false, true}},
                {0x2602, 0x2404, 0x2504, 0x2702}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Forwarding, ASeventhKeyIsRefusedAndItsReleaseDroppedToo) {
    ForwardingRig f;
    f.startForwarding();
    // Ctrl, Shift and Alt, then letters until the table holds seven keys.
    f.press(0xA2, 0x1D);
    f.press(0xA0, 0x2A);
    f.press(0xA4, 0x38);
    const std::uint8_t letters[] = {0x1E, 0x30, 0x2E, 0x20, 0x12};  // A B C D E
    for (std::uint8_t scan : letters) f.press('A', scan);
    f.press('F', 0x21);  // an eighth
    for (std::uint8_t scan : letters) f.release('A', scan);
    f.release('F', 0x21);
    f.release(0xA2, 0x1D);
    f.release(0xA0, 0x2A);
    f.release(0xA4, 0x38);
    const auto words = f.words();
    EXPECT_EQ(std::count(words.begin(), words.end(), 0x2408), 0) << "E, the seventh key down, is refused";
    EXPECT_EQ(std::count(words.begin(), words.end(), 0x2508), 0);
    EXPECT_EQ(std::count(words.begin(), words.end(), 0x2409), 0);
    EXPECT_EQ(words.size(), 2u * 7u);
    EXPECT_TRUE(f.a.logged("[INFO] Can't use above 6 key at the same time."));
    EXPECT_TRUE(f.client().pressedKeys().empty());
    EXPECT_EQ(f.client().modifiers(), 0);
}

TEST(Forwarding, AKeyMapSwallowsTheSourceAndSendsTheReplacementOnItsRelease) {
    ForwardingRig f;
    f.a.configure(SYSTEM_KeyMapUse, 1);
    f.a.startRunning();
    IKeyMap* keyMap = f.a.window->KeyMap();
    ASSERT_NE(keyMap, nullptr);
    keyMap->ActiveKeymapGrp(0);
    // Ctrl+A to Shift+Home: the editor stores Home's scan code (without its E0 prefix) and key ID.
    keyMap->SetKeyMapInfo(0, 0, 'A', 1, CHIDTrans::kHotkeyCtrl, 'A', 0, CHIDTrans::kHotkeyShift, 0x47,
                          CParseKey::keyIdFromVirtualKey(vk::Home, true));
    f.a.connect(0);
    ASSERT_TRUE(f.a.session().IsKeyMapOn());

    f.press(0xA2, 0x1D);
    f.press('A', 0x1E);
    f.release('A', 0x1E);
    f.release(0xA2, 0x1D);
    // Home's usage 0x4A, not the keypad's 7.
    EXPECT_EQ(f.words(), (std::vector<std::uint16_t>{0x2601, 0x2701, 0x2602, 0x244A, 0x254A, 0x2702}));
    EXPECT_TRUE(f.client().pressedKeys().empty());

    f.tap('A', 0x1E);
    EXPECT_EQ(f.words(), (std::vector<std::uint16_t>{0x2404, 0x2504})) << "without Ctrl, A is A";
}

TEST(Forwarding, FunctionKeysFollowTheSpecialKeyGroupOfTheClient) {
    ForwardingRig f;
    f.startForwarding();
    const std::uint32_t group = f.a.session().SpecialKeyGroup();
    ASSERT_LT(group, 4u);
    SpcKeyGroupInfo& keys = f.a.config.getSpcKeyInfo(0)[group];
    keys.keys[1] = 10;   // F2: mute
    keys.keys[11] = 25;  // F12: a code the dongle knows beyond the named ones
    keys.keys[0] = 19;   // F1: power, then back to the PC
    f.tap(0x71, 0x3C);   // F2
    f.tap(0x7B, 0x58);   // F12
    f.tap(0x72, 0x3D);   // F3: none in the group, an ordinary key
    const auto words = f.words();
    EXPECT_EQ(words.size(), 6u);
    EXPECT_EQ(std::vector<std::uint16_t>(words.end() - 2, words.end()),
              (std::vector<std::uint16_t>{0x243C, 0x253C}));
    EXPECT_TRUE(f.client().consumerKeys().empty());

    f.tap(0x70, 0x3B);  // F1
    ASSERT_TRUE(f.awaitForwarding(false));
    EXPECT_TRUE(f.a.logged("[DEBUG] Post event to return to PC!"));
    EXPECT_TRUE(f.client().consumerKeys().empty());
}

// A mouse-only dongle's client is no keyboard: the keys stay with the PC and are not sent.
TEST(Forwarding, AMouseOnlyDongleLeavesTheKeysToThePc) {
    ForwardingRig f;
    f.a.configure(SYSTEM_DeviceFunc, 4);
    f.startForwarding();
    EXPECT_EQ(f.a.hookCalls().mode, 4u) << "the keyboard stays with the PC";
    f.client().clearLog();
    f.tap('A', 0x1E);
    f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONDOWN, 0);
    ASSERT_TRUE(f.a.await([&] { return !f.client().log().empty(); }));
    EXPECT_EQ(f.client().log().front().word, 0x2801) << "only the button";
}

// ------------------------------------------------------------------------------------------------
// Pointer

// Moves as the hook library reports them, then what reached the client once the motion's slot came.
std::pair<int, int> sentMotion(ForwardingRig& f, std::initializer_list<std::pair<int, int>> moves) {
    const int x0 = f.client().pointerX();
    const int y0 = f.client().pointerY();
    for (auto [dx, dy] : moves) f.move(dx, dy);
    f.flushMotion();
    return {f.client().pointerX() - x0, f.client().pointerY() - y0};
}

TEST(Forwarding, MotionIsScaledBySensitivityAndClampedPerEvent) {
    struct Case {
        std::uint32_t sensitivity;
        int dx;
        int sent;
    };
    for (const Case c : {Case{5, 10, 10}, Case{7, 10, 20}, Case{7, 3, 3}, Case{0, 10, 2}, Case{5, 5000, 2047},
                         Case{5, -5000, -2047}}) {
        ForwardingRig f;
        f.a.configure(MOUSE_Sensitivity, c.sensitivity);
        f.startForwarding();
        EXPECT_EQ(sentMotion(f, {{c.dx, 0}}), std::make_pair(c.sent, 0))
            << "sensitivity " << c.sensitivity << ", dx " << c.dx;
    }
}

TEST(Forwarding, MotionBeyondOneWordWithinAPeriodIsSplitNotWrapped) {
    ForwardingRig f;
    f.startForwarding();
    f.client().clearLog();
    EXPECT_EQ(sentMotion(f, {{2000, -1500}, {2000, -1500}, {1000, 10}}), std::make_pair(5000, -2990));
    EXPECT_EQ(f.client().log().size(), 6u) << "three commands of two words";
    EXPECT_FALSE(f.a.window->HookThreadObject().IsMotionPending()) << "nothing is left over";
}

// However the moves fall into the 8 ms slots, every unit of them reaches the client, and the PC's pointer
// is kept on the parking point.
TEST(Forwarding, NoMotionIsLostAndThePointerStaysParked) {
    ForwardingRig f;
    f.desktop.scale = 2;
    f.startForwarding();
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{0, 0, 0})) << "acceleration off";
    EXPECT_EQ(f.a.session().ParkX(), 1920 + 640) << "the primary monitor's centre";
    const int x0 = f.client().pointerX();
    const int y0 = f.client().pointerY();
    for (int i = 0; i < 500; ++i) {
        // Odd moves divided by the scale lose nothing: the division is on the positions.
        f.move(3, i % 2 == 0 ? -1 : 1);
        if (i % 50 == 0) f.a.sim.clock.advance(CHookThread::kMotionPeriod);
    }
    f.flushMotion();
    EXPECT_EQ(f.client().pointerX() - x0, 500 * 3 / 2);
    EXPECT_EQ(f.client().pointerY() - y0, 0);
    EXPECT_EQ(f.desktop.x, f.a.session().ParkX()) << "parked";
    EXPECT_EQ(f.desktop.y, f.a.session().ParkY());

    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{2, 4, 1}));
    EXPECT_EQ(f.desktop.pointerSpeed, 10);
}

// Moves wait for their slot; a click right after them still lands where they took the pointer.
TEST(Forwarding, AClickComesAfterTheMovesBeforeIt) {
    ForwardingRig f;
    f.startForwarding();
    f.client().clearLog();
    for (int i = 0; i < 5; ++i) f.move(10, 0);
    f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONDOWN, 0);
    f.flushMotion();
    const auto log = f.client().log();
    const auto click = std::find_if(log.begin(), log.end(), [](const auto& e) { return e.word == 0x2801; });
    ASSERT_NE(click, log.end());
    int before = 0;
    for (auto e = log.begin(); e != click; ++e) {
        if (e->word < 0x1000) before += static_cast<int>(static_cast<std::int16_t>(e->word << 4) >> 4);
    }
    EXPECT_EQ(before, 50) << "every move went out before the click";
}

TEST(Forwarding, ButtonsAndWheel) {
    ForwardingRig f;
    f.startForwarding();
    f.client().clearLog();
    using namespace tw::hook;
    f.input(WM_HOOK_BUTTON, WM_LBUTTONDOWN, 0);
    f.input(WM_HOOK_BUTTON, WM_RBUTTONDOWN, 0);
    f.input(WM_HOOK_BUTTON, WM_LBUTTONUP, 0);
    f.input(WM_HOOK_WHEEL, 120, 0);
    f.input(WM_HOOK_WHEEL, static_cast<std::uintptr_t>(-120) & 0xFFFF, 0);
    f.input(WM_HOOK_WHEEL, static_cast<std::uintptr_t>(-480) & 0xFFFF, 0);
    f.input(WM_HOOK_BUTTON, WM_RBUTTONUP, 0);
    f.a.settle();
    std::vector<std::uint16_t> words;
    for (const auto& entry : f.client().log()) words.push_back(entry.word);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x2801, 0x2803, 0x2802, 0x2901, 0x2900, 0x2900, 0x2800}));
    EXPECT_EQ(f.client().buttons(), 0);
}

// ------------------------------------------------------------------------------------------------
// Hotkeys

TEST(Hotkeys, EachDongleAndClientHasItsIdentifierAndSharedDongleHotkeysRegisterOnce) {
    ForwardingRig f(2, 2);
    f.a.startRunning();
    const auto& ids = f.hotkeys.registered;
    using tw::input::kModControl, tw::input::kModShift;
    EXPECT_EQ(ids.at(3000), std::make_pair(kModShift, unsigned{vk::Up}));
    EXPECT_EQ(ids.count(3001), 0u) << "the second dongle shares Shift+Up";
    EXPECT_EQ(ids.at(3006), std::make_pair(kModControl, unsigned{vk::F1}));
    EXPECT_EQ(ids.at(3007), std::make_pair(kModControl, unsigned{vk::F1 + 1}));
    const DevHotkey targets = f.a.session().TargetSet();
    EXPECT_EQ(targets.count, 2);
    EXPECT_TRUE(f.a.views.boxes.empty()) << "the agent's own combinations are no refusal";

    // Both dongles receive what is forwarded.
    f.a.connect(0, 1);
    f.a.connect(0, 0);
    ASSERT_TRUE(f.a.session().IsForwarding());
    f.tap('A', 0x1E);
    f.tap('X', 0x2D);
    EXPECT_EQ(f.words(0, 0), (std::vector<std::uint16_t>{0x2404, 0x2504, 0x241B, 0x251B}));
    EXPECT_EQ(f.words(0, 1), (std::vector<std::uint16_t>{0x2404, 0x2504, 0x241B, 0x251B}));
}

TEST(Hotkeys, ACombinationAnotherProgramHoldsIsToldToTheUser) {
    ForwardingRig f;
    f.hotkeys.heldElsewhere.insert({tw::input::kModControl, (vk::F1 + 1)});
    f.a.configure(SYSTEM_Lang, 2);
    f.a.startRunning();
    const auto& boxes = f.a.views.boxes;
    const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) {
        return b.text.find(f.a.lang(str::kHotkeyRefused)) != std::string::npos;
    });
    ASSERT_NE(box, boxes.end());
    EXPECT_NE(box->text.find("Control+F2"), std::string::npos);
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.text == box->text; }),
              1)
        << "told once";
    EXPECT_EQ(f.hotkeys.registered.count(3007), 0u);
}

TEST(Hotkeys, TheDongleHotkeyStartsAndEndsForwardingOnlyWithExactlyItsModifiers) {
    ForwardingRig f;
    f.a.startRunning();
    f.a.sim.bus.dongle(0).module().clientConnects(AgentRig::client(0));
    f.a.run(200);
    f.a.poll();  // seen, forwarding started once the modifiers are up
    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    ASSERT_FALSE(f.a.session().IsForwarding());

    // While local the system hotkey starts forwarding.
    f.a.post(WM_HOTKEY, 3000);
    f.a.runJobs();
    EXPECT_TRUE(f.a.session().IsForwarding());

    // While forwarding: Ctrl+Shift+Up is not the hotkey, Shift+Up is.
    f.press(0xA2, 0x1D);
    f.press(0xA0, 0x2A);
    f.tap(vk::Up, 0x48, true);
    f.release(0xA2, 0x1D);
    f.release(0xA0, 0x2A);
    const auto words = f.words();
    EXPECT_NE(std::find(words.begin(), words.end(), 0x2452), words.end()) << "Up went to the client";
    f.press(0xA0, 0x2A);
    f.tap(vk::Up, 0x48, true);
    ASSERT_TRUE(f.awaitForwarding(false));
    f.release(0xA0, 0x2A);
    f.a.run(100);
    EXPECT_TRUE(f.client().pressedKeys().empty());
    EXPECT_EQ(f.client().modifiers(), 0) << "Shift was let go on the client";
}

TEST(Hotkeys, AClientHotkeyWhileForwardingSwitchesClientsAndKeepsForwarding) {
    ForwardingRig f;
    f.startForwarding();
    f.press(0xA2, 0x1D);
    f.tap((vk::F1 + 1), 0x3C);
    f.release(0xA2, 0x1D);
    // The switch disconnects client 0 and asks for client 1.
    f.a.settle();
    ASSERT_TRUE(f.a.session().IsSwitching());
    f.a.runJobs();
    ASSERT_TRUE(f.a.await([&] {
        return f.a.sim.bus.dongle(0).module().connectedClient() == std::optional(AgentRig::client(1));
    }));
    f.a.run(200);
    f.a.poll();
    f.a.poll();
    EXPECT_TRUE(f.a.session().IsForwarding()) << "the disconnection of the switch was the switch's own";
    EXPECT_FALSE(f.a.session().IsSwitching());
    EXPECT_EQ(f.a.session().CurrentClient(0), 1);
    // Ctrl went to the first client, which let go of it before the switch; its release, during the switch,
    // went nowhere. The new client gets only what was typed on it.
    f.tap('A', 0x1E);
    EXPECT_EQ(f.words(1), (std::vector<std::uint16_t>{0x2404, 0x2504}));
    EXPECT_EQ(f.client(0).modifiers(), 0) << "the first client let go of Ctrl";
    EXPECT_EQ(f.client(1).modifiers(), 0) << "the new client holds no Ctrl";
}

// Another dongle's hotkey while forwarding takes the input there; the client left behind lets go of what it
// held.
TEST(Hotkeys, ADongleHotkeyWhileForwardingMovesTheInputToThatDongle) {
    ForwardingRig f(2, 1);
    f.a.configure(HOTKEY_Name, std::wstring(L"Shift+Down"), 1);
    f.a.startRunning();
    f.a.connect(0, 1);
    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    f.a.connect(0, 0);
    ASSERT_TRUE(f.a.session().IsForwarding());
    ASSERT_EQ(f.a.session().CurrentDongle(), 0);
    f.client(0, 1).clearLog();
    f.press('W', 0x11);
    f.press(0xA0, 0x2A);
    f.tap(vk::Down, 0x50, true);
    f.release(0xA0, 0x2A);
    f.release('W', 0x11);
    f.a.settle();
    EXPECT_EQ(f.a.session().CurrentDongle(), 1);
    EXPECT_TRUE(f.a.session().IsForwarding());
    EXPECT_TRUE(f.client(0, 0).pressedKeys().empty());
    EXPECT_EQ(f.client(0, 0).modifiers(), 0);
    f.client(0, 0).clearLog();
    f.tap('A', 0x1E);
    EXPECT_EQ(f.words(0, 1), (std::vector<std::uint16_t>{0x2404, 0x2504}));
    f.a.settle();
    EXPECT_TRUE(f.client(0, 0).log().empty()) << "the first dongle's client gets nothing more";
}

TEST(Hotkeys, TheDisconnectHotkeyEndsTheConnectionAndForwarding) {
    ForwardingRig f;
    f.a.configure(HOTKEY_DiscUse, 1);
    f.a.configure(HOTKEY_DisConn, std::wstring(L"Control+F12"));
    f.startForwarding();
    EXPECT_EQ(f.hotkeys.registered.count(CHotkeyOption::kIdDisconnect), 1u);
    f.press(0xA2, 0x1D);
    f.tap((vk::F1 + 11), 0x58);
    ASSERT_TRUE(f.awaitForwarding(false));
    f.a.runJobs();
    ASSERT_TRUE(f.a.await([&] { return !f.a.sim.bus.dongle(0).module().connectedClient().has_value(); }));

    // While input is on the PC, the system hotkey does the same, and the window shows the dongle's state.
    f.a.connect(0);
    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    f.a.post(WM_HOTKEY, CHotkeyOption::kIdDisconnect);
    f.a.runJobs();
    f.a.window->PumpMessages();
    EXPECT_FALSE(f.a.sim.bus.dongle(0).module().connectedClient().has_value());
    EXPECT_NE(f.a.views.text(IDC_STATUS_LABEL), f.a.lang(str::kStateConnected));
    EXPECT_EQ(f.a.hooks().ConnState(0), f.a.hooks().HandledState(0)) << "taken as the polling thread's own";
}

// ------------------------------------------------------------------------------------------------
// Lock keys

TEST(LockKeys, ThePcFollowsTheClientWhileForwardingAndGetsItsOwnStateBack) {
    using namespace tw::input;
    ForwardingRig f;
    f.a.keyboard.setLockState(kNumLockOn);
    f.startForwarding();
    CLockDialog* lockWindow = f.a.window->LockDialog();
    ASSERT_NE(lockWindow, nullptr) << "made when forwarding first started";

    f.client().setLockLamps(tw::sim::kCapsLockLamp);
    f.a.poll();
    lockWindow->Cycle();
    EXPECT_EQ(f.a.keyboard.lockState(), kCapsLockOn);
    EXPECT_EQ(f.desktop.lockPresses(), (std::vector<unsigned>{vk::NumLock, vk::Capital}));
    EXPECT_EQ(f.desktop.strokes.front().virtualKey, vk::Cancel) << "bracketed";
    EXPECT_EQ(lockWindow->Labels(), (std::array<std::string, 3>{"OFF", "ON", "OFF"}));
    EXPECT_TRUE(f.client().log().empty()) << "the injected keys never reach the client";

    f.desktop.strokes.clear();
    lockWindow->Cycle();
    EXPECT_TRUE(f.desktop.strokes.empty()) << "in step: nothing to do";

    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    EXPECT_EQ(f.a.keyboard.lockState(), kNumLockOn);
}

TEST(LockKeys, AClientThatNeverTellsItsLampsLeavesThePcAlone) {
    ForwardingRig f;
    f.startForwarding();
    f.client().setReportsLamps(false);
    f.client().setLockLamps(tw::sim::kCapsLockLamp);
    f.a.window->LockDialog()->Cycle();
    EXPECT_TRUE(f.a.logged("[DEBUG] Couldn't get the Lock-Key info.!!"));
    EXPECT_TRUE(f.desktop.strokes.empty());
}

}  // namespace
