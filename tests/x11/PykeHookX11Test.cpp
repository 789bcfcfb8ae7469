#include "hook/HookMessages.h"
#include "hook/PykeHook.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/x11/XInputInjector.h"
#include "tests/x11/XTestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace tw::hook {
namespace {

namespace vk = input::vk;
using namespace std::chrono_literals;

constexpr unsigned kTilde = 49, kQ = 24, kE = 26, kB = 56, kA = 38, kBracketL = 34, kDigit2 = 11, kRightCtrl = 105,
                   kRightAlt = 108, kCapsLock = 66, kNumLock = 77, kShiftL = 50;
constexpr std::uint32_t kBoundTimer = 99;

struct Report {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    friend bool operator==(const Report&, const Report&) = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << std::hex << "{0x" << r.message << ", 0x" << r.wParam << ", 0x" << r.lParam << "}";
}

// Drives pykehook as the agent does, with keys and pointer events sent through XTest.
class PykeHookX11Test : public x11::test::XDisplayTest {
protected:
    static std::filesystem::path ownerRecordFolder() {
        return std::filesystem::temp_directory_path() / ("pykehook-x11-" + std::to_string(getpid()));
    }
    static void SetUpTestSuite() {
        // A private owner record, so that the test neither meets nor disturbs a running agent.
        std::filesystem::create_directories(ownerRecordFolder());
        setenv("XDG_RUNTIME_DIR", ownerRecordFolder().c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(ownerRecordFolder()); }

    void SetUp() override {
        x11::test::XDisplayTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto& runtime = msg::MessageRuntime::instance();
        m_owner = runtime.createQueue();
        m_window = runtime.createQueue();
        ASSERT_EQ(init(m_owner), 1);
        ASSERT_EQ(installHook(m_window), 2);
    }

    void TearDown() override {
        if (m_owner != msg::kNoQueue) {
            setMode(0);
            uninstallHook();
            uninstallScreenSaver();
            msg::MessageRuntime::instance().destroyQueue(m_owner);
            msg::MessageRuntime::instance().destroyQueue(m_window);
        }
        x11::test::XDisplayTest::TearDown();
    }

    void fakeKey(unsigned keycode, bool press) {
        XTestFakeKeyEvent(display(), keycode, press, CurrentTime);
        XSync(display(), False);
    }
    void tap(unsigned keycode) {
        fakeKey(keycode, true);
        fakeKey(keycode, false);
    }

    // The next message of the queue; WM_TIMER when none came within a bound that only a failure reaches.
    Report next(msg::QueueId queue) {
        auto& runtime = msg::MessageRuntime::instance();
        runtime.setTimer(queue, kBoundTimer, 5s, false);
        msg::Message m;
        runtime.get(queue, m);
        runtime.killTimer(queue, kBoundTimer);
        return {m.message, m.wParam, m.lParam};
    }
    std::vector<Report> next(msg::QueueId queue, std::size_t count) {
        std::vector<Report> reports;
        while (reports.size() < count) {
            reports.push_back(next(queue));
            if (reports.back().message == msg::WM_TIMER) {
                break;
            }
        }
        return reports;
    }

    static Report key(unsigned virtualKey, unsigned ch, unsigned scan, std::uint32_t flags = 0) {
        return {WM_HOOK_KEY, virtualKey | (ch << 8), static_cast<std::intptr_t>(1u | (scan << 16) | flags)};
    }

    msg::QueueId m_owner = msg::kNoQueue;
    msg::QueueId m_window = msg::kNoQueue;
};

TEST_F(PykeHookX11Test, KeysReachTheOwnerWithVirtualKeyScanCodeFlagsAndCharacter) {
    setMode(kModeKeyboardCapture);
    tap(kA);
    fakeKey(kRightCtrl, true);
    fakeKey(kRightCtrl, false);
    ASSERT_EQ(std::system("xdotool key b"), 0);
    const std::vector<Report> expected = {
        key('A', 'a', 0x1E), key('A', 0, 0x1E, kKeyReleased),
        key(vk::RControl, 0, 0x1D, kKeyExtended), key(vk::RControl, 0, 0x1D, kKeyExtended | kKeyReleased),
        key('B', 'b', 0x30), key('B', 0, 0x30, kKeyReleased),
    };
    EXPECT_EQ(next(m_owner, expected.size()), expected);
}

TEST_F(PykeHookX11Test, DeadKeysAndAltGrOfFrenchAndGermanLayouts) {
    struct Case { const char* layout; std::vector<unsigned> taps; std::vector<unsigned> chars; };
    // Each tap gives a press and a release report, but a dead key's press gives none.
    const Case cases[] = {
        {"de", {kTilde, kE}, {0, 0xEA, 0}},      // ^ then e: ê
        {"de", {kTilde, kQ}, {0, '^', '^', 'q', 0}},  // ^ then q: the accent's press and release, then q
        {"fr", {kBracketL, kE}, {0, 0xEA, 0}},
        {"fr", {kDigit2}, {0xE9, 0}},
    };
    setMode(kModeKeyboardCapture);
    for (const Case& c : cases) {
        ASSERT_TRUE(setLayout(c.layout));
        for (unsigned keycode : c.taps) {
            tap(keycode);
        }
        std::vector<unsigned> chars;
        for (const Report& r : next(m_owner, c.chars.size())) {
            chars.push_back((r.wParam >> 8) & 0xFF);
        }
        EXPECT_EQ(chars, c.chars) << c.layout;
    }
    ASSERT_TRUE(setLayout("de"));
    fakeKey(kRightAlt, true);
    tap(kQ);
    tap(kE);
    fakeKey(kRightAlt, false);
    const std::vector<Report> reports = next(m_owner, 6);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[1].wParam, 'Q' | ('@' << 8));
    EXPECT_EQ(reports[3].wParam, 'E' | (0x80 << 8));  // the euro sign in the Western code page
}

// The keyboard's lamps: bit 0 Caps Lock, bit 1 Num Lock.
unsigned lockLamps(Display* display) {
    unsigned state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    return state & 0x3;
}

// Key presses that reach a window of another client, up to and including the given keycode.
std::vector<unsigned> pressesUntil(Display* display, unsigned lastKeycode) {
    std::vector<unsigned> keycodes;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (keycodes.empty() || keycodes.back() != lastKeycode) {
        if (XPending(display) == 0 && poll(&fd, 1, 5000) <= 0) {
            break;  // only a failure waits this long
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                keycodes.push_back(event.xkey.keycode);
            }
        }
    }
    return keycodes;
}

TEST_F(PykeHookX11Test, WhileCapturedAnotherClientGetsNoKeyButTheLocksStillToggle) {
    auto other = x11::XConnection::open();
    ASSERT_TRUE(other);
    Display* d = other->display();
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(d, window, KeyPressMask | ExposureMask);
    XMapRaised(d, window);
    XSync(d, False);
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    tap(kB);
    ASSERT_EQ(pressesUntil(d, kB), std::vector<unsigned>{kB});
    ASSERT_EQ(next(m_owner, 2).back().wParam & 0xFF, 'B');  // reported, and passed on

    const unsigned lampsAtStart = lockLamps(display());
    setMode(kModeKeyboardCapture);
    tap(kA);
    tap(kCapsLock);
    tap(kNumLock);
    EXPECT_EQ(lockLamps(display()), lampsAtStart ^ 0x3u);
    // The agent's own lock-key strokes between the Ctrl+Break markers: toggled, never reported.
    auto injector = x11::XInputInjector::create();
    ASSERT_TRUE(injector);
    injector->injectKey(vk::Cancel, {}, false);
    for (unsigned lock : {vk::NumLock, vk::Capital}) {
        injector->injectKey(lock, {0x45, true}, false);
        injector->injectKey(lock, {0x45, true}, true);
    }
    injector->injectKey(vk::Cancel, {}, true);
    EXPECT_EQ(lockLamps(display()), lampsAtStart);
    setMode(0);
    tap(kB);
    EXPECT_EQ(pressesUntil(d, kB), std::vector<unsigned>{kB});  // nothing of what came before

    std::vector<unsigned> reported;
    for (const Report& r : next(m_owner, 7)) {
        reported.push_back(r.wParam & 0xFF);
    }
    // The bracketed strokes left no report.
    EXPECT_EQ(reported, (std::vector<unsigned>{'A', 'A', vk::Capital, vk::Capital, vk::NumLock, vk::NumLock, 'B'}));
    XDestroyWindow(d, window);
    XSync(d, False);
}

TEST_F(PykeHookX11Test, PointerCaptureReportsMotionButtonsAndWheel) {
    XWarpPointer(display(), None, DefaultRootWindow(display()), 0, 0, 0, 0, 300, 200);
    XSync(display(), False);
    setMode(kModeMouseCapture);
    XTestFakeRelativeMotionEvent(display(), 25, -10, CurrentTime);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XTestFakeButtonEvent(display(), 4, True, CurrentTime);
    XTestFakeButtonEvent(display(), 4, False, CurrentTime);
    XTestFakeButtonEvent(display(), 5, True, CurrentTime);
    XTestFakeButtonEvent(display(), 5, False, CurrentTime);
    XSync(display(), False);
    const std::vector<Report> expected = {
        {WM_HOOK_MOTION, 325, 190},
        {WM_HOOK_BUTTON, WM_LBUTTONDOWN, 0},
        {WM_HOOK_BUTTON, WM_LBUTTONUP, 0},
        {WM_HOOK_WHEEL, 120, 0},
        {WM_HOOK_WHEEL, static_cast<std::uintptr_t>(std::intptr_t{-120}), 0},
    };
    EXPECT_EQ(next(m_window, expected.size()), expected);

    setMode(0);  // buttons are still reported, the wheel is not
    XTestFakeButtonEvent(display(), 4, True, CurrentTime);
    XTestFakeButtonEvent(display(), 4, False, CurrentTime);
    XTestFakeButtonEvent(display(), 3, True, CurrentTime);
    XSync(display(), False);
    EXPECT_EQ(next(m_window), (Report{WM_HOOK_BUTTON, WM_RBUTTONDOWN, 0}));
    XTestFakeButtonEvent(display(), 3, False, CurrentTime);
    XSync(display(), False);
}

// While the pointer is taken, a position is where the pointer was when it was taken plus what the mouse
// moved: the desktop's acceleration does not show, and a warp (the agent's parking) neither shows nor
// moves the position, so a move on its way while the agent parks is neither lost nor counted twice.
TEST_F(PykeHookX11Test, TakenPointerReportsWhatTheMouseMovedAndNoWarp) {
    int numerator = 0;
    int denominator = 0;
    int threshold = 0;
    XGetPointerControl(display(), &numerator, &denominator, &threshold);
    XChangePointerControl(display(), True, True, 4, 1, 0);  // four times, from the first pixel on
    const Window root = DefaultRootWindow(display());
    XWarpPointer(display(), None, root, 0, 0, 0, 0, 640, 512);
    XSync(display(), False);
    setMode(kModeMouseCapture);
    XTestFakeRelativeMotionEvent(display(), 37, -23, CurrentTime);
    XSync(display(), False);
    const Report first = next(m_window);
    XWarpPointer(display(), None, root, 0, 0, 0, 0, 640, 512);
    XTestFakeRelativeMotionEvent(display(), 5, 5, CurrentTime);
    XSync(display(), False);
    const Report second = next(m_window);
    XChangePointerControl(display(), True, True, numerator, denominator, threshold);
    XSync(display(), False);
    EXPECT_EQ(first, (Report{WM_HOOK_MOTION, 677, 489}));
    EXPECT_EQ(second, (Report{WM_HOOK_MOTION, 682, 494}));
}

// A keyboard that another client holds is waited for a moment, then left alone: nothing is reported
// that the desktop also got, and setMode says the capture is not in force.
TEST_F(PykeHookX11Test, AKeyboardAnotherClientHoldsIsNotTaken) {
    auto other = x11::XConnection::open();
    ASSERT_TRUE(other);
    Display* d = other->display();
    ASSERT_EQ(XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(d, False);
    EXPECT_EQ(setMode(kModeKeyboardCapture | kModeMouseCapture), 0);
    tap(kA);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    EXPECT_EQ(next(m_owner).wParam & 0xFF, 'A') << "reported as the uncaptured desktop's key";

    // Given up within the wait, the grab is taken.
    ASSERT_EQ(XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(d, False);
    std::thread release([d] {
        std::this_thread::sleep_for(200ms);
        XUngrabKeyboard(d, CurrentTime);
        XSync(d, False);
    });
    EXPECT_EQ(setMode(kModeKeyboardCapture), 2);
    release.join();
}

// Keys already held when the hooks come are known: Shift held through the hotkey still gives capitals.
TEST_F(PykeHookX11Test, KeysHeldBeforeTheHooksCountForCharacters) {
    uninstallHook();
    fakeKey(kShiftL, true);
    ASSERT_EQ(installHook(m_window), 2);
    setMode(kModeKeyboardCapture);
    tap(kA);
    fakeKey(kShiftL, false);
    EXPECT_EQ(next(m_owner), key('A', 'A', 0x1E));
}

TEST_F(PykeHookX11Test, EdgeDetectionReportsPositionsToTheOwner) {
    const int width = DisplayWidth(display(), DefaultScreen(display()));
    const int height = DisplayHeight(display(), DefaultScreen(display()));
    setSides(kSideLeft);
    setZone(0, 0, width, height, 3);
    setMode(kModeEdgeDetection);
    // One move at a time: without the pointer taken, a report gives where the pointer is when it is read.
    for (int x : {1, 500}) {
        XTestFakeMotionEvent(display(), -1, x, 400, CurrentTime);
        XSync(display(), False);
        EXPECT_EQ(next(m_owner), (Report{WM_HOOK_MOTION, static_cast<std::uintptr_t>(x), 400}));
    }
}

TEST_F(PykeHookX11Test, ScreenSaverStartIsReportedToTheOwner) {
    ASSERT_EQ(installScreenSaver(), 1);
    XForceScreenSaver(display(), ScreenSaverActive);
    XSync(display(), False);
    EXPECT_EQ(next(m_owner), (Report{WM_HOOK_SCREENSAVE, 1, 0}));
    XForceScreenSaver(display(), ScreenSaverReset);
    XSync(display(), False);
}

}  // namespace
}  // namespace tw::hook
