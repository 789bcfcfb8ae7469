#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "agent/core/AgentMessages.h"
#include "hook/HookMessages.h"
#include "platform/input/IHotkeyRegistry.h"
#include "platform/input/IInputInjector.h"
#include "platform/input/IPointer.h"
#include "platform/input/VirtualKeys.h"
#include "tests/agent/AgentRig.h"

// System hotkeys as a desktop keeps them: one owner per combination; a test can give a combination to
// another program.
class FakeHotkeyRegistry final : public tw::input::IHotkeyRegistry {
  public:
    std::set<std::pair<unsigned, unsigned>> heldElsewhere;
    std::map<int, std::pair<unsigned, unsigned>> registered;

    bool registerHotkey(tw::msg::QueueId, int id, unsigned modifiers, unsigned virtualKey) override {
        const std::pair combination{modifiers, virtualKey};
        if (registered.count(id) != 0 || heldElsewhere.count(combination) != 0) return false;
        for (const auto& [other, held] : registered) {
            if (held == combination) return false;
        }
        registered[id] = combination;
        return true;
    }
    bool unregisterHotkey(tw::msg::QueueId, int id) override { return registered.erase(id) != 0; }
};

// The PC's keyboard and pointer as injection changes them: a lock key's release toggles its lamp in the
// keyboard model, and a relative move moves the pointer by `scale` pixels per unit. The pointer's place is
// also set by the hook thread as it parks it; the rest is read once the agent's threads are idle.
class FakeDesktop final : public tw::input::IInputInjector, public tw::input::IPointer {
  public:
    explicit FakeDesktop(tw::input::UsKeyboardModel& keyboard) : m_keyboard(keyboard) {}

    struct Stroke {
        unsigned virtualKey;
        bool release;
    };
    std::vector<Stroke> strokes;
    std::atomic<int> x = 0, y = 0;
    int scale = 1;
    tw::input::PointerAcceleration accel{2, 4, 1};
    int pointerSpeed = 10;

    bool injectKey(unsigned virtualKey, tw::input::ScanCode, bool release) override {
        using namespace tw::input;
        strokes.push_back({virtualKey, release});
        const unsigned lock = virtualKey == vk::NumLock   ? kNumLockOn
                              : virtualKey == vk::Capital ? kCapsLockOn
                              : virtualKey == vk::Scroll  ? kScrollLockOn
                                                          : 0;
        if (release && lock != 0) m_keyboard.setLockState(m_keyboard.lockState() ^ lock);
        return true;
    }
    bool injectRelativeMotion(int dx, int dy) override {
        x += dx * scale;
        y += dy * scale;
        return true;
    }
    bool position(int& px, int& py) override {
        px = x;
        py = y;
        return true;
    }
    bool warp(int px, int py) override {
        x = px;
        y = py;
        return true;
    }
    bool primaryMonitor(int& left, int& top, int& width, int& height) override {
        left = 1920;
        top = 0;
        width = 1280;
        height = 1024;
        return true;
    }
    bool acceleration(tw::input::PointerAcceleration& value) override {
        value = accel;
        return true;
    }
    bool setAcceleration(const tw::input::PointerAcceleration& value) override {
        accel = value;
        return true;
    }
    bool speed(int& value) override {
        value = pointerSpeed;
        return true;
    }
    bool setSpeed(int value) override {
        pointerSpeed = value;
        return true;
    }
    // The lock keys injected (virtual keys of the presses), without the bracket.
    std::vector<unsigned> lockPresses() const {
        std::vector<unsigned> keys;
        for (const Stroke& s : strokes) {
            if (!s.release && s.virtualKey != tw::input::vk::Cancel) keys.push_back(s.virtualKey);
        }
        return keys;
    }

  private:
    tw::input::UsKeyboardModel& m_keyboard;
};

// The agent forwarding to a connected client of a virtual dongle, with a desktop of fakes: input events go
// the way the hook library sends them (to the forwarding session's queue), and what the client received
// is read from its log. The lock-state cycle is stepped by the test. A real hook library (placed in the
// program folder before the start) needs the process's message runtime.
class ForwardingRig {
  public:
    explicit ForwardingRig(int dongles = 1, int clients = 2,
                           const std::string& hookLibrary = "libfakehook.so", bool processRuntime = false)
        : a(hookLibrary, processRuntime) {
        for (int d = 0; d < dongles; ++d) a.addDongle(clients);
        a.context.pointer = &desktop;
        a.context.injector = &desktop;
        a.context.hotkeyRegistry = &hotkeys;
        a.context.timerThreads = false;
    }

    // Started and forwarding to client 0 of dongle 0.
    void startForwarding() {
        a.startRunning();
        a.connect(0);
        ASSERT_TRUE(a.session().IsForwarding());
    }
    tw::sim::SimClient& client(int i = 0, std::size_t d = 0) {
        return *a.sim.bus.dongle(d).module().client(AgentRig::client(i));
    }

    static std::intptr_t keyFlags(std::uint8_t scan, bool extended, bool released) {
        return static_cast<std::intptr_t>(1u | std::uint32_t{scan} << 16 |
                                          (extended ? tw::hook::kKeyExtended : 0) |
                                          (released ? tw::hook::kKeyReleased : 0));
    }
    // Input as the hook library posts it: keys to its owner thread (the session's), the pointer to its agent
    // window (the hook thread's).
    void input(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        const bool key = message == tw::hook::WM_HOOK_KEY;
        a.runtime.post(key ? a.session().Queue() : a.window->HookThreadObject().Queue(), message, wParam, lParam);
    }
    void key(unsigned virtualKey, std::uint8_t scan, bool extended, bool released) {
        input(tw::hook::WM_HOOK_KEY, virtualKey, keyFlags(scan, extended, released));
    }
    void press(unsigned virtualKey, std::uint8_t scan, bool extended = false) {
        key(virtualKey, scan, extended, false);
    }
    void release(unsigned virtualKey, std::uint8_t scan, bool extended = false) {
        key(virtualKey, scan, extended, true);
    }
    void tap(unsigned virtualKey, std::uint8_t scan, bool extended = false) {
        press(virtualKey, scan, extended);
        release(virtualKey, scan, extended);
    }
    // Ctrl held around a tap: a client hotkey (F1 ... F4), the disconnect hotkey (F12).
    void ctrlTap(unsigned virtualKey, std::uint8_t scan) {
        press(tw::input::vk::LControl, 0x1D);
        tap(virtualKey, scan);
        release(tw::input::vk::LControl, 0x1D);
    }

    // Everything posted so far has gone through both threads: taps of Z follow it (two, for what the hook
    // thread posts to itself meanwhile), and their words are taken off the log. The words the dongle's
    // client received meanwhile, oldest first.
    std::vector<std::uint16_t> words(int clientIndex = 0, std::size_t d = 0) {
        constexpr std::uint16_t kZDown = 0x241D, kZUp = 0x251D;
        tw::sim::SimClient& c = client(clientIndex, d);
        for (int sentinel = 1; sentinel <= 2; ++sentinel) {
            tap('Z', 0x2C);
            const bool seen = a.await([&] {
                const auto log = c.log();
                return std::count_if(log.begin(), log.end(), [](const auto& e) { return e.word == kZUp; }) >=
                       sentinel;
            });
            EXPECT_TRUE(seen) << "the Z that closes the sequence never arrived";
        }
        std::vector<std::uint16_t> received;
        for (const auto& entry : c.log()) {
            if (entry.word != kZDown && entry.word != kZUp) received.push_back(entry.word);
        }
        c.clearLog();
        return received;
    }
    // A move of the mouse as the hook library reports it: the position, counted from where the pointer was
    // when it was taken.
    void move(int dx, int dy) {
        m_x += dx;
        m_y += dy;
        input(tw::hook::WM_HOOK_MOTION, static_cast<std::uintptr_t>(m_x), m_y);
    }
    // Every move has gone out: virtual time goes on until the hook thread has sent what added up.
    void flushMotion() {
        a.settle();
        const CHookThread& hook = a.window->HookThreadObject();
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (hook.IsMotionPending() && std::chrono::steady_clock::now() < patience) {
            a.sim.clock.advance(CHookThread::kMotionPeriod);
            std::this_thread::yield();
        }
        EXPECT_FALSE(hook.IsMotionPending()) << "motion never went out";
        // The buttons that waited with the moves, on their way through the session.
        a.settle();
    }
    // Waits until the main window has handled what the threads posted and forwarding is `forwarding`.
    bool awaitForwarding(bool forwarding) {
        return a.await([&] { return a.session().IsForwarding() == forwarding; });
    }

    AgentRig a;
    FakeDesktop desktop{a.keyboard};
    FakeHotkeyRegistry hotkeys;

  private:
    // The hook library's position: where forwarding parked the pointer, then the mouse's moves.
    int m_x = 1920 + 640;
    int m_y = 512;
};
