#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/x11/XHotkeys.h"
#include "platform/x11/XInputInjector.h"
#include "platform/x11/XKeyboardModel.h"
#include "platform/x11/XPointer.h"
#include "tests/x11/XTestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <chrono>

namespace tw::x11 {
namespace {

namespace vk = input::vk;
using namespace std::chrono_literals;

class XPlatformTest : public test::XDisplayTest {
protected:
    void SetUp() override {
        test::XDisplayTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_injector = XInputInjector::create();
        m_pointer = XPointer::create();
        ASSERT_TRUE(m_injector && m_pointer);
    }

    void tap(unsigned virtualKey) {
        ASSERT_TRUE(m_injector->injectKey(virtualKey, {}, false));
        ASSERT_TRUE(m_injector->injectKey(virtualKey, {}, true));
    }
    void press(std::initializer_list<unsigned> keys) {
        for (unsigned k : keys) {
            ASSERT_TRUE(m_injector->injectKey(k, {}, false));
        }
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) {
            ASSERT_TRUE(m_injector->injectKey(*k, {}, true));
        }
    }

    std::unique_ptr<XInputInjector> m_injector;
    std::unique_ptr<XPointer> m_pointer;
};

// The next message of a queue, or WM_TIMER when none came within a generous bound.
msg::Message nextMessage(msg::QueueId queue) {
    auto& runtime = msg::MessageRuntime::instance();
    runtime.setTimer(queue, 99, 5s, false);
    msg::Message message;
    runtime.get(queue, message);
    runtime.killTimer(queue, 99);
    return message;
}

// The keyboard's lamps: bit 0 Caps Lock, bit 1 Num Lock.
unsigned lockLamps(Display* display) {
    unsigned state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    return state & 0x3;
}

TEST_F(XPlatformTest, HotkeyFiresWhateverTheLockKeys) {
    auto hotkeys = XHotkeys::create();
    ASSERT_TRUE(hotkeys);
    auto& runtime = msg::MessageRuntime::instance();
    const msg::QueueId queue = runtime.createQueue();
    ASSERT_TRUE(hotkeys->registerHotkey(queue, 3000, input::kModShift, vk::Up));
    EXPECT_FALSE(hotkeys->registerHotkey(queue, 3000, input::kModControl, vk::Up));  // identifier in use
    EXPECT_FALSE(hotkeys->registerHotkey(queue, 3001, input::kModShift, vk::Up));    // combination in use

    // Plain, then with Num Lock toggled, then with Caps Lock toggled as well.
    const unsigned locksAtStart = lockLamps(display());
    for (unsigned lockKey : {vk::NumLock, vk::Capital, 0u}) {
        press({vk::LShift, vk::Up});
        const msg::Message message = nextMessage(queue);
        EXPECT_EQ(message.message, input::WM_HOTKEY) << "lamps " << lockLamps(display());
        EXPECT_EQ(message.wParam, 3000u);
        EXPECT_EQ(message.lParam, static_cast<std::intptr_t>((vk::Up << 16) | input::kModShift));
        if (lockKey != 0) {
            tap(lockKey);
        }
    }
    EXPECT_EQ(lockLamps(display()), locksAtStart ^ 0x3u);
    tap(vk::NumLock);
    tap(vk::Capital);
    EXPECT_EQ(lockLamps(display()), locksAtStart);
    EXPECT_TRUE(hotkeys->unregisterHotkey(queue, 3000));
    EXPECT_FALSE(hotkeys->unregisterHotkey(queue, 3000));
    runtime.destroyQueue(queue);
}

TEST_F(XPlatformTest, HotkeyHeldByAnotherClientIsRefused) {
    const unsigned keycode = XKeysymToKeycode(display(), XK_F5);
    XGrabKey(display(), keycode, ControlMask, DefaultRootWindow(display()), False, GrabModeAsync, GrabModeAsync);
    XSync(display(), False);
    auto hotkeys = XHotkeys::create();
    ASSERT_TRUE(hotkeys);
    const msg::QueueId queue = msg::MessageRuntime::instance().createQueue();
    EXPECT_FALSE(hotkeys->registerHotkey(queue, 7, input::kModControl, vk::F1 + 4));
    EXPECT_TRUE(hotkeys->registerHotkey(queue, 8, input::kModControl | input::kModAlt, vk::F1 + 4));
    XUngrabKey(display(), keycode, ControlMask, DefaultRootWindow(display()));
    XSync(display(), False);
    msg::MessageRuntime::instance().destroyQueue(queue);
}

TEST_F(XPlatformTest, KeyboardModelSeesHeldKeysAndLockToggles) {
    auto model = XKeyboardModel::create();
    ASSERT_TRUE(model);
    const unsigned locksAtStart = model->lockState();
    ASSERT_TRUE(m_injector->injectKey(0, {0x36, false}, false));  // right Shift named by its scan code
    ASSERT_TRUE(m_injector->injectKey('A', {}, false));
    EXPECT_TRUE(model->isKeyDown(vk::RShift));
    EXPECT_TRUE(model->isKeyDown(vk::Shift));
    EXPECT_FALSE(model->isKeyDown(vk::LShift));
    const input::KeyboardState held = model->keyboardState();
    EXPECT_EQ(held['A'] & input::kKeyDown, input::kKeyDown);
    EXPECT_EQ(held[vk::Space], 0);
    ASSERT_TRUE(m_injector->injectKey('A', {}, true));
    ASSERT_TRUE(m_injector->injectKey(0, {0x36, false}, true));
    EXPECT_FALSE(model->isKeyDown(vk::Shift));
    EXPECT_FALSE(m_injector->injectKey(0, {0x7F, false}, false));  // no key has this scan code

    tap(vk::Capital);
    EXPECT_EQ(model->lockState(), locksAtStart ^ input::kCapsLockOn);
    EXPECT_EQ(model->keyboardState()[vk::Capital] & input::kKeyToggled,
              (locksAtStart & input::kCapsLockOn) ? 0 : input::kKeyToggled);
    tap(vk::Capital);
    EXPECT_EQ(model->lockState(), locksAtStart);
}

TEST_F(XPlatformTest, PointerWarpsAndMovesWithoutAcceleration) {
    input::PointerAcceleration saved;
    ASSERT_TRUE(m_pointer->acceleration(saved));
    ASSERT_TRUE(m_pointer->setAcceleration({0, 0, 0}));
    input::PointerAcceleration off;
    ASSERT_TRUE(m_pointer->acceleration(off));
    EXPECT_EQ(off.acceleration, off.threshold2);  // ratio 1/1

    ASSERT_TRUE(m_pointer->warp(400, 300));
    ASSERT_TRUE(m_injector->injectRelativeMotion(25, -10));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(m_pointer->position(x, y));
    EXPECT_EQ(x, 425);
    EXPECT_EQ(y, 290);

    ASSERT_TRUE(m_pointer->setAcceleration(saved));
    input::PointerAcceleration restored;
    ASSERT_TRUE(m_pointer->acceleration(restored));
    EXPECT_EQ(restored, saved);

    int speed = 0;
    EXPECT_TRUE(m_pointer->speed(speed));
    EXPECT_TRUE(m_pointer->setSpeed(speed));
    EXPECT_FALSE(m_pointer->setSpeed(1));  // the server has no speed to set
}

// The primary monitor is RandR's, which need not start at the screen's corner nor fill it.
TEST_F(XPlatformTest, PrimaryMonitorIsTheOneRandrMarksPrimary) {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_pointer->primaryMonitor(left, top, width, height));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(width, DisplayWidth(display(), DefaultScreen(display())));
    EXPECT_EQ(height, DisplayHeight(display(), DefaultScreen(display())));

    XRRMonitorInfo* monitor = XRRAllocateMonitor(display(), 0);
    monitor->name = XInternAtom(display(), "TW-TEST-PRIMARY", False);
    monitor->primary = True;
    monitor->x = 640;
    monitor->y = 256;
    monitor->width = 400;
    monitor->height = 300;
    monitor->mwidth = 100;
    monitor->mheight = 75;
    XRRSetMonitor(display(), DefaultRootWindow(display()), monitor);
    XSync(display(), False);
    const bool found = m_pointer->primaryMonitor(left, top, width, height);
    XRRDeleteMonitor(display(), DefaultRootWindow(display()), monitor->name);
    XSync(display(), False);
    XRRFreeMonitors(monitor);
    ASSERT_TRUE(found);
    EXPECT_EQ(left, 640);
    EXPECT_EQ(top, 256);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
}

}  // namespace
}  // namespace tw::x11
