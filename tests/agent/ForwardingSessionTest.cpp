// The forwarding session's ends and races: however and whenever forwarding ends, the PC has its keyboard,
// pointer and lock keys back, and no client is left holding a key, a modifier or a button.
#include <gtest/gtest.h>

#include <functional>

#include "agent/core/AgentStrings.h"
#include "agent/core/forwarding/SavedDesktop.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/ScanCodeMap.h"
#include "sim/SimFaults.h"
#include "tests/agent/ForwardingRig.h"

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;
using tw::sim::FaultKind;
namespace vk = tw::input::vk;

constexpr std::uint8_t kScanW = 0x11;
constexpr std::uint8_t kScanX = 0x2D;
constexpr std::uint8_t kScanShift = 0x2A;
constexpr std::uint8_t kScanCtrl = 0x1D;
constexpr std::uint16_t kXDown = 0x241B;

bool holdsNothing(tw::sim::SimClient& client) {
    return client.pressedKeys().empty() && client.modifiers() == 0 && client.buttons() == 0;
}

std::vector<std::uint16_t> wordsOf(tw::sim::SimClient& client) {
    std::vector<std::uint16_t> words;
    for (const auto& entry : client.log()) words.push_back(entry.word);
    return words;
}

// Forwarding to client 0, with the PC's Num Lock on (the client's lamps say Caps Lock, which the PC
// follows) and W, Shift and the left button held on the client.
class HeldSession {
  public:
    explicit HeldSession(ForwardingRig& f) : f(f) {
        f.a.configure(HOTKEY_DiscUse, 1);
        f.a.configure(HOTKEY_DisConn, std::wstring(L"Control+F12"));
        f.a.keyboard.setLockState(tw::input::kNumLockOn);
        f.startForwarding();
        f.client().setLockLamps(tw::sim::kCapsLockLamp);
        f.a.poll();
        f.a.window->LockDialog()->Cycle();
        f.press('W', kScanW);
        f.press(vk::LShift, kScanShift);
        f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONDOWN, 0);
        f.a.settle();
    }
    // The user lets go of everything and types X: the PC's, now.
    void letGo() {
        f.release('W', kScanW);
        f.release(vk::LShift, kScanShift);
        f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONUP, 0);
        f.tap('X', kScanX);
        f.a.settle();
    }
    ForwardingRig& f;
};

struct EndPath {
    const char* name;
    std::function<void(ForwardingRig&)> end;
};

void PrintTo(const EndPath& path, std::ostream* os) {
    *os << path.name;
}

class EveryEnd : public ::testing::TestWithParam<EndPath> {};

TEST_P(EveryEnd, GivesThePcItsInputAndSettingsBackAndLeavesTheClientHoldingNothing) {
    ForwardingRig f;
    HeldSession session(f);
    ASSERT_FALSE(f.client().pressedKeys().empty());
    ASSERT_EQ(f.a.keyboard.lockState(), tw::input::kCapsLockOn) << "the PC followed the client's lamps";
    ASSERT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{0, 0, 0}));

    GetParam().end(f);
    f.a.settle();
    EXPECT_TRUE(f.a.session().IsLocal());
    EXPECT_EQ(f.a.hookCalls().mode, 0u) << "the keyboard and pointer are the desktop's";
    EXPECT_EQ(f.a.hookCalls().uninstalls, 1);
    EXPECT_TRUE(holdsNothing(f.client()));
    session.letGo();
    EXPECT_TRUE(holdsNothing(f.client()));
    const auto words = wordsOf(f.client());
    EXPECT_EQ(std::count(words.begin(), words.end(), kXDown), 0) << "no key word after the end";
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{2, 4, 1})) << "the user's acceleration";
    EXPECT_EQ(f.a.keyboard.lockState(), tw::input::kNumLockOn) << "the PC's own lock keys";
    EXPECT_FALSE(GetRecovery()) << "nothing is left for the next start to put back";
}

INSTANTIATE_TEST_SUITE_P(
    Forwarding, EveryEnd,
    ::testing::Values(
        EndPath{"ReturnHotkey", [](ForwardingRig& f) { f.tap(vk::Up, 0x48, true); }},
        EndPath{"DisconnectHotkey",
                [](ForwardingRig& f) {
                    f.release(vk::LShift, kScanShift);
                    f.ctrlTap(vk::F1 + 11, 0x58);
                    f.press(vk::LShift, kScanShift);
                    f.a.runJobs();
                }},
        EndPath{"ClientLeaves",
                [](ForwardingRig& f) {
                    f.a.sim.bus.dongle(0).module().clientDisconnects();
                    f.a.poll();
                }},
        EndPath{"Request", [](ForwardingRig& f) { f.a.post(UM_SET_FORWARDING, 0); }},
        EndPath{"Unplug",
                [](ForwardingRig& f) {
                    const std::string path = f.a.sim.devices.GetDevicePath(0);
                    f.a.deviceEvents.deliver(f.a.interfaceEvent(tw::sys::DeviceEvent::Action::Removal, path));
                    f.a.run(0);
                }},
        EndPath{"Suspend",
                [](ForwardingRig& f) {
                    f.a.powerEvents.deliver(tw::sys::IPowerEvents::Event::Suspend);
                    f.a.run(0);
                }},
        EndPath{"Quit", [](ForwardingRig& f) { f.a.post(UM_QUIT); }},
        EndPath{"SwitchToAClientThatIsAway",
                [](ForwardingRig& f) {
                    f.client(1).setPresent(false);
                    f.release(vk::LShift, kScanShift);
                    f.press(vk::LControl, kScanCtrl);
                    f.tap(vk::F1 + 1, 0x3C);
                    f.a.runJobs();
                    f.a.window->PumpMessages();
                    ASSERT_FALSE(f.a.notices.notices().empty());
                    EXPECT_EQ(f.a.notices.notices().back().text, f.a.lang(str::kClientUnreachable));
                    f.release(vk::LControl, kScanCtrl);
                    f.press(vk::LShift, kScanShift);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop that comes while a start is taking the keyboard (the client leaves just then) is handled after
// the start, never inside it: the grab taken last would outlive the session otherwise.
TEST(ForwardingRaces, ALossDuringTheStartsGrabEndsTheSessionTheStartMade) {
    ForwardingRig f;
    f.a.startRunning();
    f.a.closeGrabGate();
    f.a.sim.bus.dongle(0).module().clientConnects(AgentRig::client(0));
    f.a.run(200);
    f.a.hooks().Polling().Cycle();
    f.a.settle();
    f.a.hooks().Polling().RunJobs();  // the modifiers are up: the session starts, and waits in the grab
    f.a.awaitGrabAtGate();
    f.a.sim.bus.dongle(0).module().clientDisconnects();
    f.a.hooks().Polling().Cycle();  // the loss is reported while the session is inside the start
    f.a.openGrabGate();
    f.a.settle();
    EXPECT_TRUE(f.a.session().IsLocal());
    EXPECT_EQ(f.a.hookCalls().mode, 0u) << "no grab outlives the session";
    EXPECT_EQ(f.a.hookCalls().uninstalls, 1);
    EXPECT_FALSE(f.a.window->HookThreadObject().IsMotionPending());
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{2, 4, 1}));
}

// The switch's connection may take the dongle for up to a minute; the way back works meanwhile.
TEST(ForwardingRaces, TheReturnHotkeyWorksWhileASwitchIsConnecting) {
    ForwardingRig f;
    f.startForwarding();
    f.ctrlTap(vk::F1 + 1, 0x3C);
    f.a.settle();
    ASSERT_TRUE(f.a.session().IsSwitching()) << "the connection job waits on the polling thread";
    f.press(vk::LShift, kScanShift);
    f.tap(vk::Up, 0x48, true);
    f.release(vk::LShift, kScanShift);
    f.a.settle();
    EXPECT_TRUE(f.a.session().IsLocal()) << "input is back on the PC before the switch is done";
    EXPECT_EQ(f.a.hookCalls().mode, 0u);

    f.a.runJobs();
    f.a.window->PumpMessages();
    EXPECT_EQ(f.a.sim.bus.dongle(0).module().connectedClient(), std::optional(AgentRig::client(1)));
    EXPECT_TRUE(f.a.session().IsLocal()) << "the client the switch brought does not take the input back";
    EXPECT_TRUE(f.a.notices.notices().empty());
    EXPECT_TRUE(holdsNothing(f.client(0)));
    EXPECT_TRUE(holdsNothing(f.client(1)));
}

// A switch finished between two polls leaves nothing behind that would take the new client's loss for
// the switch's own.
TEST(ForwardingRaces, TheClientASwitchBroughtIsFollowedWhenItLeaves) {
    ForwardingRig f;
    f.startForwarding();
    f.press('W', kScanW);
    f.ctrlTap(vk::F1 + 1, 0x3C);
    f.a.runJobs();
    ASSERT_TRUE(f.a.session().IsForwarding());
    ASSERT_FALSE(f.a.session().IsSwitching());
    f.release('W', kScanW);
    f.tap('A', 0x1E);
    EXPECT_EQ(f.words(1), (std::vector<std::uint16_t>{0x2404, 0x2504})) << "W was let go before the switch";
    EXPECT_TRUE(holdsNothing(f.client(0)));

    f.a.sim.bus.dongle(0).module().clientDisconnects();
    f.a.poll();
    EXPECT_TRUE(f.a.session().IsLocal());
}

// The client's own hotkey is no switch: no notice, and its loss still ends forwarding.
TEST(ForwardingRaces, TheHotkeyOfTheConnectedClientChangesNothing) {
    ForwardingRig f;
    f.startForwarding();
    f.ctrlTap(vk::F1, 0x3B);
    f.a.runJobs();
    f.a.window->PumpMessages();
    EXPECT_FALSE(f.a.session().IsSwitching());
    const auto& notices = f.a.views.notices;
    EXPECT_EQ(std::count(notices.begin(), notices.end(), f.a.lang(str::kNoticeSwitching)), 0);
    f.a.sim.bus.dongle(0).module().clientDisconnects();
    f.a.poll();
    EXPECT_TRUE(f.a.session().IsLocal());
}

// A button let go on the PC (after the end) is not still down in the next session.
TEST(ForwardingEnd, TheNextSessionsButtonsStartFromNone) {
    ForwardingRig f;
    f.startForwarding();
    f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONDOWN, 0);
    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    f.input(WM_HOOK_BUTTON, tw::hook::WM_LBUTTONUP, 0);
    f.a.post(UM_SET_FORWARDING, 1);
    f.a.settle();
    ASSERT_TRUE(f.a.session().IsForwarding());
    f.client().clearLog();
    f.input(WM_HOOK_BUTTON, tw::hook::WM_RBUTTONDOWN, 0);
    f.a.settle();
    EXPECT_EQ(wordsOf(f.client()), (std::vector<std::uint16_t>{0x2802})) << "the right button alone";
}

// Key words the dongle fails or whose reply goes missing are sent again: every character arrives once,
// with its case, and nothing is left held.
TEST(ForwardingEnd, FailedKeyWordsLoseNoCharacterAndLeaveNoShiftHeld) {
    ForwardingRig f;
    f.startForwarding();
    f.a.sim.bus.dongle(0).faults().setRandom(
        7, 0.1, {FaultKind::NoReply, FaultKind::DeviceFailed, FaultKind::WrongEcho, FaultKind::Busy});
    std::string typed;
    for (int i = 0; i < 120; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        const bool upper = i % 3 == 0;
        const unsigned key = static_cast<unsigned>(std::toupper(letter));
        const std::uint8_t scan = tw::input::ScanCodeMap::scanCodeOf(key).code;
        if (upper) f.press(vk::LShift, kScanShift);
        f.tap(key, scan);
        if (upper) f.release(vk::LShift, kScanShift);
        typed += upper ? static_cast<char>(std::toupper(letter)) : letter;
    }
    f.a.settle();
    f.a.sim.bus.dongle(0).faults().setRandom(0, 0);
    EXPECT_EQ(f.client().screenText(false), typed);
    EXPECT_TRUE(holdsNothing(f.client()));
}

// Refused by the desktop (another program holds the keyboard), a start leaves everything as it was.
TEST(ForwardingEnd, ARefusedGrabKeepsInputOnThePcAndSaysSo) {
    ForwardingRig f;
    f.a.refuseCapture(true);
    f.a.startRunning();
    f.a.connect(0);
    EXPECT_TRUE(f.a.session().IsLocal());
    EXPECT_EQ(f.a.hookCalls().mode, 0u);
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{2, 4, 1}));
    EXPECT_FALSE(GetRecovery());
    ASSERT_FALSE(f.a.notices.notices().empty());
    EXPECT_EQ(f.a.notices.notices().back().text, "Failed to install hook!!");
}

// A run that ended while forwarding (killed, crashed) left the pointer and lock keys changed and the
// client holding keys: the next start puts it all back.
TEST(ForwardingEnd, TheNextStartPutsBackWhatARunThatDiedLeftChanged) {
    ForwardingRig f;
    f.a.keyboard.setLockState(tw::input::kNumLockOn);
    f.startForwarding();
    f.client().setLockLamps(tw::sim::kCapsLockLamp);
    f.a.poll();
    f.a.window->LockDialog()->Cycle();
    f.press('W', kScanW);
    f.a.settle();
    ASSERT_FALSE(f.client().pressedKeys().empty());
    // Gone without a word: its threads stop, nothing is put back.
    f.a.window.reset();
    ASSERT_TRUE(GetRecovery());
    f.a.sim.devices.CloseDevices();

    f.a.startRunning();
    EXPECT_EQ(f.desktop.accel, (tw::input::PointerAcceleration{2, 4, 1}));
    EXPECT_EQ(f.desktop.pointerSpeed, 10);
    EXPECT_EQ(f.a.keyboard.lockState(), tw::input::kNumLockOn);
    EXPECT_TRUE(f.client().pressedKeys().empty()) << "the client let go of what the dead run held";
    EXPECT_FALSE(GetRecovery());
    EXPECT_EQ(SavedDesktop::Load(), std::nullopt);
}

}  // namespace
