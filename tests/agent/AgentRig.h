#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/connection/CPollingState.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/CVexmoorDlg.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IDeviceEvents.h"
#include "platform/sys/IPowerEvents.h"
#include "platform/sys/IWebBrowser.h"
#include "tests/agent/FakeAgentViews.h"
#include "tests/device/SimRig.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/log/SinkRecorder.h"
#include "tests/settings/XdgFolders.h"

// Device events that the test delivers itself.
class FakeDeviceEvents final : public tw::sys::IDeviceEvents {
  public:
    bool available = true;
    bool start(Listener listener) override {
        m_listener = std::move(listener);
        return available;
    }
    void stop() override { m_listener = nullptr; }
    void deliver(const tw::sys::DeviceEvent& event) {
        if (m_listener) m_listener(event);
    }

  private:
    Listener m_listener;
};

class FakePowerEvents final : public tw::sys::IPowerEvents {
  public:
    bool available = true;
    int handled = 0;
    bool start(Listener listener) override {
        m_listener = std::move(listener);
        return available;
    }
    void stop() override { m_listener = nullptr; }
    void suspendHandled() override { ++handled; }
    void deliver(Event event) {
        if (m_listener) m_listener(event);
    }

  private:
    Listener m_listener;
};

class FakeBrowser final : public tw::sys::IWebBrowser {
  public:
    std::vector<std::string> opened;
    bool open(std::string_view address) override {
        opened.emplace_back(address);
        return true;
    }
};

// What the fake hook library was asked to do (read through its probe).
struct HookCalls {
    std::uint32_t owner = 0;
    int installs = 0;
    int uninstalls = 0;
    std::uint32_t mode = 0;
};

// The agent's core on virtual dongles and virtual time: its program folder (a version-stamped file, the
// shipped language files, the fake hook library beside it) and the user's folders in a fresh temporary
// home, recording views, and the process log recorded.
class AgentRig {
  public:
    static constexpr BDAddr kPhone{0x66, 0x55, 0x44, 0x33, 0x22, 0x11};  // "11:22:33:44:55:66"

    // With `processRuntime` the agent runs on the process's message runtime, the one a real hook library
    // loaded into the process posts to; it is made on the rig's clock, so one such rig serves a process.
    explicit AgentRig(const std::string& hookLibrary = "libfakehook.so", bool processRuntime = false)
        : usesProcessRuntime(processRuntime) {
        xdg.Set("XDG_RUNTIME_DIR", xdg.root() / "run");
        std::filesystem::create_directories(xdg.root() / "run");
        std::filesystem::permissions(xdg.root() / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(programFolder / "lang");
        std::ofstream(programFolder / "VandroAir", std::ios::binary)
            << std::string("TW-FILE-VERSION:2.1.0.0\0", 24);
        for (const char* name : {"English.lng", "Japanese.lng"}) {
            copyLanguage(name, hookLibrary);
        }
        std::filesystem::create_symlink(TW_FAKE_HOOK_PATH, programFolder / "libfakehook.so");
        std::filesystem::create_symlink(TW_FAKE_HOOK_WITHOUT_SET_ZONE_PATH,
                                        programFolder / "libfakehook-partial.so");
        bcm.attachConfig(config);
        CLog::getInstance().setSink(&log);
        CLog::getInstance().setFilter(CLog::kDebug2);
        m_probe = ::dlopen(TW_FAKE_HOOK_PATH, RTLD_NOW | RTLD_LOCAL);
        reinterpret_cast<void (*)(int)>(::dlsym(m_probe, "fakeHookReset"))(0);
    }
    ~AgentRig() {
        window.reset();
        CLog::getInstance().setSink(nullptr);
        CLog::getInstance().setFilter(CLog::kDefaultFilter);
        ::dlclose(m_probe);
    }
    AgentRig(const AgentRig&) = delete;
    AgentRig& operator=(const AgentRig&) = delete;

    // A 2.1 dongle with `clients` paired clients in range (11:22:33:44:55:66, then ...:67, ...).
    tw::sim::SimDongle& addDongle(int clients = 1) {
        tw::sim::SimDongle& dongle = sim.bus.addDongle();
        for (int i = 0; i < clients; ++i) dongle.module().addClient(client(i), "0000", true);
        return dongle;
    }
    static BDAddr client(int i) {
        BDAddr address = kPhone;
        address[0] = static_cast<std::uint8_t>(address[0] + i);
        return address;
    }

    // Writes a setting into a dongle's configuration (the first's by default), as an earlier run would have
    // left it.
    template <typename Value>
    void configure(ConfigList key, Value value, std::uint16_t dongle = 0) {
        ASSERT_TRUE(sim.devices.OpenDevices());
        ASSERT_EQ(config.InitConfig(dongle), 0);
        config.SetConfigValue(dongle, key, value);
        ASSERT_EQ(config.UpdateConfig(dongle, true), 0);
        sim.devices.CloseDevices();
    }

    // Started, past timer 1 (the window) and timer 7 (the initial job).
    void startRunning(bool autoStarted = false) {
        ASSERT_TRUE(start(autoStarted));
        run(700);
        ASSERT_TRUE(window->IsInitialJobDone());
    }
    // Client i of dongle d connects; once its connection has settled, the polling thread sees it.
    void connect(int i, std::size_t d = 0) {
        sim.bus.dongle(d).module().clientConnects(client(i));
        run(200);
        poll();
    }
    // Handles messages until `done` holds, for what other threads post; false after 10 s of real time.
    template <typename Done>
    bool await(Done done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            window->PumpMessages();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    tw::sys::DeviceEvent interfaceEvent(tw::sys::DeviceEvent::Action action, const std::string& path) const {
        tw::sys::DeviceEvent event;
        event.action = action;
        event.kind = tw::sys::DeviceEvent::Kind::Interface;
        event.path = path;
        event.vendorId = 0x1D54;
        event.productId = 0xB002;
        return event;
    }

    // The main window made and initialised, as the application object does.
    bool start(bool autoStarted = false) {
        window = std::make_unique<CVexmoorDlg>(context, *viewsInUse, autoStarted);
        return window->OnInitDialog();
    }
    CHookMgr& hooks() { return window->HookMgr(); }
    CForwardingSession& session() { return window->Session(); }

    // Everything given to the agent's threads so far has been handled: the forwarding session's requests
    // and input, the words it made of them, and what the session made of the answers.
    void settle() {
        CHookThread& hook = window->HookThreadObject();
        for (int round = 0; round < 3; ++round) {
            hook.Sync();
            session().Sync();
            ASSERT_TRUE(hook.WaitSent(hook.Posted(), std::chrono::seconds(10)));
        }
    }
    // The polling thread's jobs, as its thread would run them, until none is left.
    void runJobs() {
        settle();
        while (hooks().Polling().RunJobs() != 0) settle();
    }

    // Moves virtual time on by `ms`, handling each of the main window's timers when it comes due.
    void run(int ms) {
        const auto end = sim.clock.now() + std::chrono::milliseconds(ms);
        window->PumpMessages();
        for (auto next = window->NextTimerDue(); next && *next <= end && !window->HasEnded();
             next = window->NextTimerDue()) {
            sim.clock.advance(*next - sim.clock.now());
            window->PumpMessages();
        }
        sim.clock.advance(end - sim.clock.now());
        window->PumpMessages();
    }
    // One cycle of the polling thread with the jobs it was given, then the main window handles what the
    // threads posted.
    void poll() {
        runJobs();
        hooks().Polling().Cycle();
        runJobs();
        window->PumpMessages();
        // What the main window passed on to the session, and the session's answers to it.
        settle();
        window->PumpMessages();
    }
    void post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
        runtime.post(window->Queue(), message, wParam, lParam);
        window->PumpMessages();
    }

    HookCalls hookCalls() {
        HookCalls calls;
        reinterpret_cast<void (*)(std::uint32_t*, int*, int*, std::uint32_t*)>(::dlsym(
            m_probe, "fakeHookRecord"))(&calls.owner, &calls.installs, &calls.uninstalls, &calls.mode);
        return calls;
    }
    void refuseHookInit() { probe<void (*)(int)>("fakeHookReset")(1); }
    // The desktop refuses the grab (another program holds the keyboard and pointer).
    void refuseCapture(bool refuse) { probe<void (*)(int)>("fakeHookRefuseCapture")(refuse ? 1 : 0); }
    // A grab waits at the closed gate, holding the forwarding session's thread inside its start.
    void closeGrabGate() { probe<void (*)(int)>("fakeHookGrabGate")(1); }
    void openGrabGate() { probe<void (*)(int)>("fakeHookGrabGate")(0); }
    void awaitGrabAtGate() { probe<void (*)(int)>("fakeHookAwaitGrab")(1); }

    bool logged(const std::string& part) const {
        const auto lines = log.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    int loggedCount(const std::string& part) const {
        const auto lines = log.lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    std::string lang(std::uint32_t number) const { return language.getString(number); }

    // The LED control words the dongle's module was given, oldest first.
    static std::vector<std::uint16_t> ledWords(const tw::sim::SimDongle& dongle) {
        std::vector<std::uint16_t> words;
        for (const auto& command : moduleCommands(dongle)) {
            for (std::uint16_t word : command) {
                if ((word & 0xFF00) == 0x3800) words.push_back(word);
            }
        }
        return words;
    }

    const bool usesProcessRuntime;
    XdgFolders xdg;
    SimRig sim;
    tw::msg::MessageRuntime privateRuntime{sim.clock};
    tw::msg::MessageRuntime& runtime =
        usesProcessRuntime ? tw::msg::MessageRuntime::instance() : privateRuntime;
    CTkAccMem memory{sim.devices};
    NoticeRecorder notices;
    CLangLibrary language;
    CConfigMgr config{memory, notices, language};
    CBCMMgr bcm{sim.trans, memory};
    tw::input::UsKeyboardModel keyboard;
    FakeDeviceEvents deviceEvents;
    FakePowerEvents powerEvents;
    FakeBrowser browser;
    FakeAgentViews views;
    // The views the agent is started with: the recording ones, unless a test brings real ones.
    IAgentViews* viewsInUse = &views;
    SinkRecorder log;
    std::filesystem::path programFolder = xdg.root() / "bin";
    AgentContext context{
        sim.clock, runtime, sim.devices, sim.trans,    memory,      config,  bcm,
        language,  notices, keyboard,    deviceEvents, powerEvents, browser, programFolder / "VandroAir",
        0,         "",      0,           false};
    std::unique_ptr<CVexmoorDlg> window;

  private:
    template <typename Function>
    Function probe(const char* name) {
        return reinterpret_cast<Function>(::dlsym(m_probe, name));
    }
    void copyLanguage(const char* name, const std::string& hookLibrary) {
        std::ifstream in(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / name);
        std::ofstream out(programFolder / "lang" / name);
        std::string line;
        while (std::getline(in, line)) {
            out << (line.rfind("400=", 0) == 0 ? "400=" + hookLibrary : line) << '\n';
        }
    }

    void* m_probe = nullptr;
};
