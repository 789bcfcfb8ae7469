#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lib/base/LangLibrary.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/MacTexts.h"
#include "mac/core/TarnwickAppDelegate.h"
#include "platform/msg/MessageRuntime.h"
#include "tests/agent/AgentRig.h"
#include "tests/mac/FakeMacViews.h"

// TarnwickMac's controller on a virtual dongle and virtual time: the program folder with the shipped
// texts, the user's folders (runtime folder included) in a fresh temporary home, recording views and a
// flag for the agent process.
class MacRig {
  public:
    static constexpr BDAddr kPhone{0x66, 0x55, 0x44, 0x33, 0x22, 0x11};  // "11:22:33:44:55:66"

    MacRig() {
        xdg.Set("XDG_RUNTIME_DIR", xdg.root() / "run");
        std::filesystem::create_directories(xdg.root() / "run");
        std::filesystem::permissions(xdg.root() / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(programFolder / "lang");
        for (const char* name : {"TarnwickMac.en.lng", "TarnwickMac.jp.lng"})
            std::filesystem::copy_file(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / name,
                                       programFolder / "lang" / name);
        config.setKeyTable(ConfigKeyTable::mac());
        bcm.attachConfig(config);
    }

    // A 2.1 dongle with `clients` paired clients in range (11:22:33:44:55:66, ...).
    tw::sim::SimDongle& addDongle(int clients = 1) {
        tw::sim::SimDongle& dongle = sim.bus.addDongle();
        for (int i = 0; i < clients; ++i) dongle.module().addClient(AgentRig::client(i), "0000", true);
        return dongle;
    }
    // Writes a setting into the dongle's configuration, as an earlier run would have left it.
    template <typename Value>
    void configure(ConfigList key, Value value) {
        ASSERT_TRUE(sim.devices.OpenDevices());
        ASSERT_EQ(config.InitConfig(0), 0);
        config.SetConfigValue(0, key, value);
        ASSERT_EQ(config.UpdateConfig(0, true), 0);
        sim.devices.CloseDevices();
    }

    // The program started as TarnwickMac's main starts it.
    std::optional<int> launch(const std::string& sessionLanguage = "en") {
        delegate =
            std::make_unique<TarnwickAppDelegate>(context, views, notices, programFolder, sessionLanguage);
        return delegate->launch();
    }
    TarnwickControl& control() { return *delegate->controller(); }

    // Moves virtual time on by `ms`, handling the controller's timers as they come due.
    void run(int ms) {
        TarnwickControl& c = control();
        const auto end = sim.clock.now() + std::chrono::milliseconds(ms);
        c.PumpMessages();
        for (auto next = c.NextTimerDue(); next && *next <= end; next = c.NextTimerDue()) {
            sim.clock.advance(*next - sim.clock.now());
            c.PumpMessages();
        }
        sim.clock.advance(end - sim.clock.now());
        c.PumpMessages();
    }
    // Handles the controller's messages until `done` holds, for what other threads post; false after 10 s.
    template <typename Done>
    bool await(Done done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            control().PumpMessages();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    void writeState(const std::string& text) {
        std::ofstream(context.files.stateFile(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string text(const char* name) const { return tw::mac::text(texts, name); }
    std::string label(MainText which) { return views.mainTexts[which]; }

    XdgFolders xdg;
    SimRig sim;
    tw::msg::MessageRuntime runtime{sim.clock};
    CTkAccMem memory{sim.devices};
    NoticeRecorder notices;
    CLangLibrary texts;
    CConfigMgr config{memory, notices, texts};
    CBCMMgr bcm{sim.trans, memory};
    FakeAgentProcess agent;
    FakeDeviceEvents deviceEvents;
    FakeMacViews views;
    std::filesystem::path programFolder = xdg.root() / "bin";
    MacContext context{sim.clock,
                       runtime,
                       sim.devices,
                       sim.trans,
                       config,
                       bcm,
                       texts,
                       agent,
                       &deviceEvents,
                       nullptr,
                       tw::mac::MacFiles{xdg.root() / "run" / "TarnwickMac"},
                       "2.4.0.1",
                       true};
    std::unique_ptr<TarnwickAppDelegate> delegate;
};
