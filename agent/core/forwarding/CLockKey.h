#pragma once

#include <chrono>
#include <cstdint>

#include "agent/core/AgentContext.h"

// The PC's Num, Caps and Scroll Lock while input goes to a client: made to follow the client's lamps, and
// put back when forwarding ends. The keys are toggled by injected strokes between the press and the
// release of the agent's own Ctrl+Break marker, which the hook library passes on without reporting, so
// they never reach the client. A lock key the PC keeps no state of (Scroll Lock on standard X keymaps) is
// left out: pressing it would change nothing.
//
// Threads: Synchronise on the lock-state window's thread, Restore on the thread that stops forwarding;
// both only read the keyboard's state and inject.
class CLockKey {
  public:
    static constexpr int kLampReads = 5;
    static constexpr auto kLampReadPause = std::chrono::milliseconds(100);

    explicit CLockKey(const AgentContext& context) : m_context(context) {}

    // The PC's toggle state of the lock keys it keeps (tw::input::kNumLockOn ...).
    unsigned LocalState() const;
    // Toggles the lock keys named, Num, Caps then Scroll Lock.
    void Toggle(unsigned locks);
    // Makes the PC's lock keys equal to the lamps the dongle's client reports.
    void Synchronise(std::uint16_t dongle);
    // Puts the PC's lock keys back to the state saved when forwarding began.
    void Restore(unsigned saved);

  private:
    AgentContext m_context;
};
