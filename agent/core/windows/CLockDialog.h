#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "agent/core/AgentContext.h"
#include "agent/core/forwarding/CLockKey.h"
#include "agent/core/windows/IHiddenPanelViews.h"

class CHookMgr;
class CForwardingSession;
namespace tw::sys {
class IClockWaiter;
}

// The lock-state window (dialog 189), which is created once when forwarding first starts and is never
// shown: its thread keeps the PC's lock keys in step with the client's lamps while input goes to a
// connected client, and its three labels say which of the client's lamps are on.
//
// Threads: made, started and destroyed on the UI thread; Cycle runs on the window's own thread (or, for
// tests, on the caller's), reads the forwarding session's views and posts UM_LOCK_LABELS to the main window, whose UI thread then calls
// ShowLabels; the labels are read under their lock.
class CLockDialog {
  public:
    static constexpr auto kFirstCycle = std::chrono::milliseconds(1000);
    static constexpr auto kPeriod = std::chrono::milliseconds(800);
    static constexpr int kNumLabel = 0;
    static constexpr int kCapsLabel = 1;
    static constexpr int kScrollLabel = 2;

    // `view` may be null (a front-end without the window); it is never shown.
    CLockDialog(const AgentContext& context, const CHookMgr& hooks, const CForwardingSession& session,
                std::unique_ptr<ILockStateView> view);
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
    // Puts the labels of the last cycle into the window, in the user's language; UI thread.
    void ShowLabels();
    void Hide();

  private:
    void run();

    AgentContext m_context;
    const CHookMgr& m_hooks;
    const CForwardingSession& m_session;
    CLockKey m_lockKeys;
    std::unique_ptr<ILockStateView> m_view;
    std::unique_ptr<tw::sys::IClockWaiter> m_waiter;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_labelLock;
    std::array<std::string, 3> m_labels;
};
