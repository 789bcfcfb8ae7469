#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "agent/core/AgentContext.h"

class CHookMgr;
namespace tw::sys {
class IClockWaiter;
}

// The lock-state window (dialog 189), which is created once when forwarding first starts and is never
// shown: its thread keeps the PC's lock keys in step with the client's lamps while input goes to a
// connected client, and its three labels say which of the client's lamps are on.
//
// Threads: made, started and destroyed on the UI thread; Cycle runs on the window's own thread (or, for
// tests, on the caller's); the labels are read under their lock.
class CLockDialog {
  public:
    static constexpr auto kFirstCycle = std::chrono::milliseconds(1000);
    static constexpr auto kPeriod = std::chrono::milliseconds(800);
    static constexpr int kNumLabel = 0;
    static constexpr int kCapsLabel = 1;
    static constexpr int kScrollLabel = 2;

    CLockDialog(const AgentContext& context, CHookMgr& hooks);
    // Ends the thread.
    ~CLockDialog();
    CLockDialog(const CLockDialog&) = delete;
    CLockDialog& operator=(const CLockDialog&) = delete;

    // Starts the window's thread, which first waits kFirstCycle; false when it could not be made.
    bool Start();
    // One synchronisation, when the agent forwards to a connected client.
    void Cycle();
    // "ON" or "OFF" for the client's Num, Caps and Scroll Lock lamps; empty before the first cycle.
    std::array<std::string, 3> Labels() const;

  private:
    void run();

    AgentContext m_context;
    CHookMgr& m_hooks;
    std::unique_ptr<tw::sys::IClockWaiter> m_waiter;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_labelLock;
    std::array<std::string, 3> m_labels;
};
