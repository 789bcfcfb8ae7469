#pragma once

#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowHost.h"
#include "lib/keys/IKeyMap.h"
#include "tests/agent/AgentRig.h"

// The agent running on one virtual dongle with two paired clients (slots 1 and 2, named Bluetooth1 and
// Bluetooth2), and what its windows are made with: the recording views, or the views a test brings.
struct WindowRig {
    WindowRig() { start(a.views); }
    explicit WindowRig(IAgentViews* views) {
        if (views) start(*views);
    }
    void start(IAgentViews& views) {
        a.viewsInUse = &views;
        a.addDongle(2);
        a.startRunning();
        timers = std::make_unique<CWindowTimers>(a.runtime, a.window->Queue());
        host =
            std::make_unique<WindowHost>(WindowHost{a.context, views, a.hooks(), a.session(), *timers, a.window->Queue()});
    }
    IKeyMap& keyMap() { return *a.window->KeyMap(); }
    // What the dongle holds: a fresh key-map object reads its area.
    std::unique_ptr<IKeyMap> storedKeyMap() {
        auto stored = CKeyMapU::create(L"2.0", a.memory, a.config, a.notices, a.language);
        EXPECT_EQ(stored->Load(0), 0);
        return stored;
    }

    AgentRig a;
    std::unique_ptr<CWindowTimers> timers;
    std::unique_ptr<WindowHost> host;
};
