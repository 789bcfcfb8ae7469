#include "hook/CPykeHook.h"
#include "hook/HookMessages.h"
#include "hook/KeyboardProcedure.h"
#include "hook/MouseProcedure.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/sys/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace tw::hook {
namespace {

namespace vk = input::vk;
using input::ScanCode;

// The US layout with a dead acute on the apostrophe key and an AltGr level on Q and E.
class DeadKeyModel : public input::UsKeyboardModel {
public:
    bool rightAltIsAltGr() const override { return true; }

protected:
    input::KeyChar keyChar(unsigned virtualKey, ScanCode scan, const input::KeyLevel& level) const override {
        if (virtualKey == vk::Oem7 && !level.altGr) {
            return {U'\u00B4', true};
        }
        if (level.altGr) {
            return {virtualKey == 'Q' ? U'@' : virtualKey == 'E' ? U'\u20AC' : U'\0', false};
        }
        return input::UsKeyboardModel::keyChar(virtualKey, scan, level);
    }
    char32_t combine(char32_t accent, char32_t ch) const override {
        return accent == U'\u00B4' && ch == U'e' ? U'\u00E9' : 0;
    }
};

struct Posted {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    friend bool operator==(const Posted&, const Posted&) = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << std::hex << "{0x" << p.message << ", 0x" << p.wParam << ", 0x" << p.lParam << "}";
}

class HookTest : public ::testing::Test {
protected:
    HookTest() : m_runtime(m_clock), m_keyboard(m_section, m_runtime), m_mouse(m_section, m_runtime) {
        m_owner = m_runtime.createQueue();
        m_window = m_runtime.createQueue();
        m_section.ownerThread = m_owner;
        m_section.agentWindow = m_window;
    }

    std::vector<Posted> taken(msg::QueueId queue) {
        std::vector<Posted> result;
        msg::Message m;
        while (m_runtime.peek(queue, m, 0, 0, true)) {
            result.push_back({m.message, m.wParam, m.lParam});
        }
        return result;
    }

    bool key(unsigned virtualKey, ScanCode scan, bool release = false) {
        return m_keyboard.onKey(m_model, virtualKey, scan, release);
    }

    static Posted keyReport(unsigned virtualKey, unsigned ch, std::uint32_t lParam, bool ctrlAltIgnored = false) {
        return {WM_HOOK_KEY, virtualKey | (ch << 8) | (ctrlAltIgnored ? kKeyCtrlAltIgnored : 0u), lParam};
    }
    static std::uint32_t lParamOf(ScanCode scan, std::uint32_t flags = 0) {
        return 1u | (std::uint32_t{scan.code} << 16) | (scan.extended ? kKeyExtended : 0u) | flags;
    }

    sys::FakeClock m_clock;
    msg::MessageRuntime m_runtime;
    HookSection m_section;
    DeadKeyModel m_model;
    KeyboardProcedure m_keyboard;
    MouseProcedure m_mouse;
    msg::QueueId m_owner;
    msg::QueueId m_window;
};

const ScanCode kA{0x1E, false}, kQ{0x10, false}, kE{0x12, false}, kApostrophe{0x28, false}, kLShift{0x2A, false},
    kRShift{0x36, false}, kLCtrl{0x1D, false}, kRCtrl{0x1D, true}, kLAlt{0x38, false}, kRAlt{0x38, true},
    kCaps{0x3A, false}, kNumLock{0x45, true}, kScroll{0x46, false}, kKeypad9{0x49, false}, kPageUp{0x49, true};

TEST_F(HookTest, KeysAreReportedWithScanCodeFlagsAndCharacter) {
    m_section.mode = kModeKeyboardCapture;
    key(vk::LShift, kLShift);
    key('A', kA);
    key('A', kA, true);
    key(vk::LShift, kLShift, true);
    key(vk::RControl, kRCtrl);
    key(vk::RShift, {0x36, true});  // some keyboards flag right Shift as extended
    key(vk::LMenu, kLAlt);
    key('A', kA);
    const std::vector<Posted> expected = {
        keyReport(vk::LShift, 0, lParamOf(kLShift)),
        keyReport('A', 'A', lParamOf(kA)),
        keyReport('A', 0, lParamOf(kA, kKeyReleased)),
        keyReport(vk::LShift, 0, lParamOf(kLShift, kKeyReleased)),
        keyReport(vk::RControl, 0, lParamOf(kRCtrl)),
        keyReport(vk::RShift, 0, lParamOf(kRShift)),
        keyReport(vk::LMenu, 0, lParamOf(kLAlt, kKeyAltDown)),
        keyReport('A', 'A', lParamOf(kA, kKeyAltDown), true),  // right Ctrl and left Alt: AltGr, nothing there
    };
    EXPECT_EQ(taken(m_owner), expected);
}

TEST_F(HookTest, CaptureSwallowsEveryKeyButTheLocks) {
    struct Case { unsigned virtualKey; ScanCode scan; bool captured; bool swallowed; };
    const Case cases[] = {
        {'A', kA, true, true},           {vk::LShift, kLShift, true, true}, {vk::Capital, kCaps, true, false},
        {vk::NumLock, kNumLock, true, false}, {vk::Scroll, kScroll, true, false}, {vk::Kana, {0xF2, false}, true, false},
        {'A', kA, false, false},         {vk::Capital, kCaps, false, false},
    };
    for (const Case& c : cases) {
        m_section.mode = c.captured ? kModeKeyboardCapture | kModeMouseCapture : kModeMouseCapture;
        EXPECT_EQ(key(c.virtualKey, c.scan), c.swallowed) << std::hex << c.virtualKey << " captured " << c.captured;
        EXPECT_FALSE(key(c.virtualKey, c.scan, true) && !c.swallowed);
        EXPECT_EQ(taken(m_owner).size(), 2u);  // reported either way
    }
}

TEST_F(HookTest, ControlBracketPassesTheAgentsOwnKeysUnreported) {
    m_section.mode = kModeKeyboardCapture;
    EXPECT_TRUE(key(vk::Cancel, {}));
    EXPECT_FALSE(key(vk::Capital, {0x45, true}));
    EXPECT_FALSE(key(vk::Capital, {0x45, true}, true));
    EXPECT_FALSE(key('A', kA));  // whatever the agent injects meanwhile reaches the PC
    EXPECT_FALSE(key('A', kA, true));
    EXPECT_TRUE(key(vk::Cancel, {}, true));
    EXPECT_TRUE(taken(m_owner).empty());
    EXPECT_TRUE(key('A', kA));
    EXPECT_EQ(taken(m_owner).size(), 1u);
}

TEST_F(HookTest, DeadKeyCombinesOrReportsTheAccentFirst) {
    m_section.mode = kModeKeyboardCapture;
    key(vk::Oem7, kApostrophe);
    key(vk::Oem7, kApostrophe, true);
    key('E', kE);
    key('E', kE, true);
    key(vk::Oem7, kApostrophe);
    key(vk::Oem7, kApostrophe, true);
    key('Q', kQ);
    const std::vector<Posted> expected = {
        keyReport(vk::Oem7, 0, lParamOf(kApostrophe, kKeyReleased)),  // the press itself is not reported
        keyReport('E', 0xE9, lParamOf(kE)),
        keyReport('E', 0, lParamOf(kE, kKeyReleased)),
        keyReport(vk::Oem7, 0, lParamOf(kApostrophe, kKeyReleased)),
        keyReport(vk::Oem7, 0xB4, lParamOf(kApostrophe)),
        keyReport(vk::Oem7, 0xB4, lParamOf(kApostrophe, kKeyReleased)),
        keyReport('Q', 'q', lParamOf(kQ)),
    };
    EXPECT_EQ(taken(m_owner), expected);
}

TEST_F(HookTest, AltGrTranslatesWithCtrlAltOrReportsThePlainCharacter) {
    key(vk::RMenu, kRAlt);
    key('Q', kQ);
    key('A', kA);
    key(vk::RMenu, kRAlt, true);
    key(vk::LControl, kLCtrl);
    key(vk::LMenu, kLAlt);
    key('E', kE);
    const std::vector<Posted> expected = {
        keyReport(vk::RMenu, 0, lParamOf(kRAlt, kKeyAltDown)),
        keyReport('Q', '@', lParamOf(kQ, kKeyAltDown)),
        keyReport('A', 'a', lParamOf(kA, kKeyAltDown), true),
        keyReport(vk::RMenu, 0, lParamOf(kRAlt, kKeyReleased)),
        keyReport(vk::LControl, 0, lParamOf(kLCtrl)),
        keyReport(vk::LMenu, 0, lParamOf(kLAlt, kKeyAltDown)),
        keyReport('E', 0x80, lParamOf(kE, kKeyAltDown)),  // the euro sign in the Western code page
    };
    EXPECT_EQ(taken(m_owner), expected);
}

TEST_F(HookTest, AltKeypadEntryPassesUnreportedOnlyWhileTheKeyboardIsFree) {
    key(vk::LMenu, kLAlt);
    taken(m_owner);
    m_section.mode = kModeMouseCapture;
    EXPECT_FALSE(key(vk::Prior, kKeypad9));
    EXPECT_TRUE(taken(m_owner).empty());
    EXPECT_FALSE(key(vk::Prior, kPageUp));  // the extended Page Up is no keypad digit
    EXPECT_EQ(taken(m_owner).size(), 1u);
    m_section.mode = kModeKeyboardCapture;
    EXPECT_TRUE(key(vk::Prior, kKeypad9));
    EXPECT_EQ(taken(m_owner).size(), 1u);
}

TEST_F(HookTest, EdgeZoneReportsClampedPositionsAndHoldsTheBand) {
    m_section.mode = kModeEdgeDetection;
    m_section.sides = kSideLeft;
    m_section.band = 3;
    m_section.zoneWidth = 1280;
    m_section.zoneHeight = 1024;
    struct Case { int x; int y; bool swallowed; int reportedX; int reportedY; };
    const Case cases[] = {
        {1, 300, true, 1, 300},      {500, 300, false, 500, 300}, {2, 0, true, 2, 0},
        {3, 300, false, 3, 300},     {-5, 300, false, 0, 300},    {1279, 2000, false, 1279, 1023},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_mouse.run(WM_MOUSEMOVE, 0, c.x, c.y), c.swallowed) << c.x << "," << c.y;
        const std::vector<Posted> expected = {{WM_HOOK_MOTION, static_cast<std::uintptr_t>(c.reportedX), c.reportedY}};
        EXPECT_EQ(taken(m_owner), expected);
    }
    m_section.sides = kSideRight | kSideBottom;
    EXPECT_TRUE(m_mouse.run(WM_MOUSEMOVE, 0, 1277, 10));
    EXPECT_TRUE(m_mouse.run(WM_MOUSEMOVE, 0, 10, 1021));
    EXPECT_FALSE(m_mouse.run(WM_MOUSEMOVE, 0, 1276, 1020));
    m_section.mode = 0;
    EXPECT_FALSE(m_mouse.run(WM_MOUSEMOVE, 0, 1, 1));
    EXPECT_EQ(taken(m_owner).size(), 3u);
}

TEST_F(HookTest, MouseCaptureReportsToTheWindowAndButtonsAlways) {
    for (std::uint32_t mode : {0u, kModeEdgeDetection, kModeMouseCapture}) {
        m_section.mode = mode;
        const bool captured = mode == kModeMouseCapture;
        EXPECT_EQ(m_mouse.run(WM_LBUTTONDOWN, 0, 0, 0), captured);
        EXPECT_EQ(m_mouse.run(WM_XBUTTONUP, 2, 0, 0), captured);
        EXPECT_EQ(m_mouse.run(WM_MOUSEWHEEL, -120, 0, 0), captured);
        EXPECT_EQ(m_mouse.run(WM_MOUSEMOVE, 0, 40, 50), captured);
        std::vector<Posted> expected = {{WM_HOOK_BUTTON, WM_LBUTTONDOWN, 0}, {WM_HOOK_BUTTON, WM_XBUTTONUP, 2}};
        if (captured) {
            expected.push_back({WM_HOOK_WHEEL, static_cast<std::uintptr_t>(std::intptr_t{-120}), 0});
            expected.push_back({WM_HOOK_MOTION, 40, 50});
        }
        EXPECT_EQ(taken(m_window), expected) << "mode " << mode;
    }
}

// An observer that records what the library asks of it.
class FakeObserver : public input::IInputObserver {
public:
    struct Record {
        bool started = false;
        bool stopped = false;
        bool keyboard = false;
        bool pointer = false;
        bool positions = false;
        bool refuseCapture = false;
    };
    FakeObserver(Record& record, bool startable) : m_record(record), m_startable(startable) {}
    bool start(input::IInputSink&) override { return m_record.started = m_startable; }
    void stop() override { m_record.stopped = true; }
    bool setCapture(bool keyboard, bool pointer, bool positions) override {
        const bool taken = !m_record.refuseCapture || !(keyboard || pointer);
        m_record.keyboard = taken && keyboard;
        m_record.pointer = taken && pointer;
        m_record.positions = taken && positions;
        return taken;
    }
    input::IKeyboardModel& keyboardModel() override { return m_model; }

private:
    Record& m_record;
    bool m_startable;
    input::UsKeyboardModel m_model;
};

// A screen-saver watch that starts when told to and fires on request.
class FakeScreenSaverWatch : public input::IScreenSaverWatch {
public:
    struct Record {
        bool startable = true;
        bool running = false;
        std::function<void()> onStart;
    };
    explicit FakeScreenSaverWatch(Record& record) : m_record(record) {}
    bool start(std::function<void()> onStart) override {
        m_record.onStart = std::move(onStart);
        return m_record.running = m_record.startable;
    }
    void stop() override { m_record.running = false; }

private:
    Record& m_record;
};

class LibraryTest : public HookTest {
protected:
    LibraryTest() : m_lockPath(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/pykehook-test.lock") {}

    std::unique_ptr<CPykeHook> makeLibrary(bool startable = true) {
        return std::make_unique<CPykeHook>(
            [this, startable] { return std::make_unique<FakeObserver>(m_record, startable); },
            [this] { return std::make_unique<FakeScreenSaverWatch>(m_screenSaver); }, m_lockPath.string(), m_runtime);
    }

    std::filesystem::path m_lockPath;
    FakeObserver::Record m_record;
    FakeScreenSaverWatch::Record m_screenSaver;
};

TEST_F(LibraryTest, ExportsFollowTheLifecycle) {
    auto library = makeLibrary();
    EXPECT_EQ(library->installHook(m_window), 0);  // not bound yet
    EXPECT_EQ(library->installScreenSaver(), 0);
    EXPECT_EQ(library->init(m_owner), 1);
    EXPECT_EQ(library->installHook(m_window), 2);
    EXPECT_TRUE(m_record.started);
    EXPECT_EQ(library->setMode(kModeKeyboardCapture | kModeMouseCapture), 6);
    EXPECT_TRUE(m_record.keyboard && m_record.pointer && m_record.positions);
    EXPECT_EQ(library->setMode(kModeEdgeDetection), 1);
    EXPECT_TRUE(!m_record.keyboard && !m_record.pointer && m_record.positions);
    EXPECT_EQ(library->setMode(0), 0);
    EXPECT_EQ(library->uninstallHook(), 1);
    EXPECT_TRUE(m_record.stopped);
    EXPECT_EQ(library->cleanup(), 1);
    EXPECT_EQ(library->uninstallScreenSaver(), 1);
}

// A desktop that will not give the keyboard or the pointer leaves input with it, and setMode says so.
TEST_F(LibraryTest, AModeTheDesktopRefusesIsNotInForce) {
    auto library = makeLibrary();
    ASSERT_EQ(library->init(m_owner), 1);
    ASSERT_EQ(library->installHook(m_window), 2);
    m_record.refuseCapture = true;
    EXPECT_EQ(library->setMode(kModeKeyboardCapture | kModeMouseCapture), 0);
    EXPECT_TRUE(!m_record.keyboard && !m_record.pointer);
    EXPECT_EQ(library->setMode(kModeEdgeDetection | kModeKeyboardCapture), 1);
    EXPECT_TRUE(!m_record.keyboard && m_record.positions);
    m_record.refuseCapture = false;
    EXPECT_EQ(library->setMode(kModeKeyboardCapture), 2);
}

TEST_F(LibraryTest, UnloadingRemovesTheHooks) {
    auto library = makeLibrary();
    ASSERT_EQ(library->init(m_owner), 1);
    ASSERT_EQ(library->installHook(m_window), 2);
    library->setMode(kModeKeyboardCapture | kModeMouseCapture);
    library.reset();
    EXPECT_TRUE(m_record.stopped);
}

TEST_F(LibraryTest, ScreenSaverWatchReportsToTheOwnerWhileOn) {
    auto library = makeLibrary();
    ASSERT_EQ(library->init(m_owner), 1);
    ASSERT_EQ(library->installScreenSaver(), 1);
    EXPECT_EQ(library->installScreenSaver(), 1);  // one watch, kept
    ASSERT_TRUE(m_screenSaver.running);
    m_screenSaver.onStart();
    EXPECT_EQ(taken(m_owner), (std::vector<Posted>{{WM_HOOK_SCREENSAVE, 1, 0}}));
    ASSERT_EQ(library->installHook(m_window), 2);
    EXPECT_EQ(library->uninstallHook(), 1);
    EXPECT_TRUE(m_screenSaver.running);  // the hooks and the watch come and go apart
    EXPECT_EQ(library->uninstallScreenSaver(), 1);
    EXPECT_FALSE(m_screenSaver.running);
    m_screenSaver.onStart();  // a notice already under way when the watch stopped
    EXPECT_TRUE(taken(m_owner).empty());

    m_screenSaver.startable = false;  // a desktop that cannot tell
    EXPECT_EQ(library->installScreenSaver(), 0);
    ASSERT_EQ(library->uninstallScreenSaver(), 1);
    m_screenSaver.startable = true;
    ASSERT_EQ(library->installScreenSaver(), 1);
    library.reset();
    EXPECT_FALSE(m_screenSaver.running);  // unloading ends the watch
}

TEST_F(LibraryTest, ObserverThatCannotStartFailsTheInstall) {
    auto library = makeLibrary(false);
    ASSERT_EQ(library->init(m_owner), 1);
    EXPECT_EQ(library->installHook(m_window), 0);
}

TEST_F(LibraryTest, OneOwnerAtATimeUntilItUnloads) {
    auto first = makeLibrary();
    auto second = makeLibrary();
    ASSERT_EQ(first->init(m_owner), 1);
    EXPECT_EQ(first->init(m_owner), 1);  // the owner may bind again
    EXPECT_EQ(second->init(m_owner), 0);
    EXPECT_EQ(second->installHook(m_window), 0);
    first.reset();
    EXPECT_EQ(second->init(m_owner), 1);
}

}  // namespace
}  // namespace tw::hook
