#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "agent/core/AgentContext.h"
#include "agent/core/CAgentThread.h"
#include "agent/core/connection/IConnectionListener.h"
#include "agent/core/forwarding/CHookLibrary.h"
#include "agent/core/forwarding/CKeyForwarding.h"
#include "agent/core/forwarding/CLockKey.h"
#include "agent/core/forwarding/CPointerControl.h"
#include "agent/core/forwarding/SavedDesktop.h"
#include "agent/core/hotkeys/DevHotkey.h"
#include "agent/core/text/CClipboardPasteKey.h"
#include "lib/base/TWDevTypes.h"
#include "platform/msg/Message.h"

class CHookMgr;
class CHookThread;
class CHotkeyOption;
class IKeyMap;

// The forwarding session and its one owner. Whether the PC's keyboard and mouse go to a client, which
// dongles receive them (the target set, the current dongle and client), a client switch under way, what
// the clients were sent, and the pointer and lock keys the agent changed for it are changed only on the
// session's own thread, which takes every start, end, switch, connection change and input event as a
// message and handles them one at a time, in the order they came.
//
// A session ends the same way by every path (return hotkey, special key, client lost, a switch that
// failed, disconnect hotkey, unplug, suspend, quit, signal): first nothing more goes to the clients and
// the keyboard and pointer go back to the desktop, then every client of the target set lets go of what
// it holds, then the motion stops and the pointer's acceleration and the lock keys are put back. No word
// of input leaves after the end. The values forwarding changes are saved to disk before they are changed,
// so that the next start puts them back after a run that could not.
//
// The session's thread never waits for a dongle or for the user: words go to the hook thread (in order),
// connection changes and the wait for the modifiers to the polling thread, notices to the main window,
// which shows them once input is back on the PC. The pointer's moves go from the hook library to the hook
// thread, which sends them while the session has motion on; buttons and wheel come on from there.
//
// Threads:
// - The session thread handles the hook library's keys (its queue is the hook library's owner thread),
//   the buttons and wheel the hook thread passes on, the requests, the polling thread's reports and the
//   results of the jobs it gave.
// - Requests (Request..., SelectDongle ... Learn) come from any thread and only post. DonglesOpened,
//   EndAndWait and Sync wait for the session thread, which never waits for them: the UI thread's.
// - The views (IsForwarding ... TargetSet) read single atomic words, the target set under its lock.
// - The hook library is loaded and freed on the UI thread while no session runs (before the first start,
//   after EndAndWait(Quit)); in between the session thread alone calls it.
class CForwardingSession final : public IConnectionListener {
  public:
    enum class EndReason { ReturnHotkey, Request, SpecialKey, ClientLost, Disconnect, DonglesClosed, Suspend, Quit };
    // What the session asks the main window to tell the user (UM_SESSION_NOTICE's wParam).
    enum class Notice : std::uintptr_t { ModifiersHeld, HookRefused, ClientUnreachable };

    // How long the UI thread waits for the words that let go of the clients before it goes on.
    static constexpr auto kReleasePatience = std::chrono::milliseconds(2000);
    // The modifier-release wait: a poll every 50 ms, giving up after 101 polls (about five seconds).
    static constexpr auto kModifierPoll = std::chrono::milliseconds(50);
    static constexpr int kModifierPolls = 101;

    CForwardingSession(const AgentContext& context, CHookMgr& hooks, CHotkeyOption& hotkeys,
                       CHookThread& sender);
    ~CForwardingSession() override;
    CForwardingSession(const CForwardingSession&) = delete;
    CForwardingSession& operator=(const CForwardingSession&) = delete;

    // The session's thread; false when it could not be made.
    bool Start(tw::msg::QueueId mainWindow);
    void Stop();
    // Where the hook library and the session's own requests post.
    tw::msg::QueueId Queue() const { return m_thread.ThreadId(); }

    // --- The hook library (UI thread, while no session runs) ---
    CHookLibrary::Status LoadHookLibrary(const std::filesystem::path& programFolder, const std::string& fileName);
    void FreeHookLibrary() { m_hookLibrary.Free(); }
    const CHookLibrary& HookLibrary() const { return m_hookLibrary; }
    // The key map forwarding applies; set once the dongles are open.
    void SetKeyMap(IKeyMap* keyMap);
    void SetSensitivity(std::uint32_t sensitivity);

    // --- Requests ---
    // Input goes to the current dongle's client now (when local).
    void RequestStart();
    void RequestEnd(EndReason reason);
    // The dongle's own hotkey while local: its client gets the input, once connected and the modifiers are up.
    void SelectDongle(std::uint16_t dongle);
    // A client hotkey while local: that client is brought to the dongle and gets the input.
    void SwitchClient(std::uint16_t dongle, const BDAddr& address);
    // Connects the client without giving it the input (the chat window's connect button).
    void ConnectClient(std::uint16_t dongle, const BDAddr& address);
    // The disconnect hotkey while local.
    void DisconnectClient(std::uint16_t dongle);
    // The pairing sync changed the dongle's client entries.
    void ClientsChanged(std::uint16_t dongle);
    // What the initial job read of a dongle: its connection, taken as it is (no start).
    void Learn(std::uint16_t dongle, std::uint32_t state, const BDAddr& address);
    // The dongles were opened again: dongle 0 is current and nothing is known of their clients yet.
    void DonglesOpened();
    // Ends the session and waits until input is back on the PC and the clients were let go of.
    void EndAndWait(EndReason reason);
    // Runs `task` on the session thread and waits for it: everything posted before has been handled then.
    void Sync(const std::function<void()>& task = {});
    // The polling thread's report.
    void OnConnectionChange(std::uint16_t dongle, std::uint32_t state, const BDAddr& address) override;

    // --- Views ---
    bool IsForwarding() const { return m_forwarding.load(std::memory_order_relaxed); }
    bool IsLocal() const { return !IsForwarding(); }
    // A client switch is under way (input goes nowhere until it is done).
    bool IsSwitching() const { return m_switching.load(std::memory_order_relaxed); }
    std::uint16_t CurrentDongle() const { return m_currentDongle.load(std::memory_order_relaxed); }
    // The slot of the client the dongle serves; kNoClient for one that has no entry.
    static constexpr std::uint16_t kNoClient = 4;
    std::uint16_t CurrentClient(std::uint16_t dongle) const;
    // The special-key group (0 to 3) of the current client; any other value has none.
    std::uint32_t SpecialKeyGroup() const { return m_specialKeyGroup.load(std::memory_order_relaxed); }
    bool IsKeyMapOn() const { return m_keyMapOn.load(std::memory_order_relaxed); }
    DevHotkey TargetSet() const;
    int ParkX() const { return m_pointer.ParkX(); }
    int ParkY() const { return m_pointer.ParkY(); }

  private:
    enum class Phase { Local, Waiting, Forwarding };
    enum class Purpose { Forward, ConnectOnly };
    struct Switch {
        std::uint16_t dongle = 0;
        std::uint32_t token = 0;
        Purpose purpose = Purpose::Forward;
        bool notice = false;
    };

    // False when the session's thread takes no request (it could not be made, or has ended).
    bool post(std::function<void()> task);
    void onMessage(const tw::msg::Message& message);

    void onKey(const tw::msg::Message& message);
    bool onHotkey(const KeyEvent& event, std::uint32_t modifiers);
    void onButton(std::uint32_t message, std::intptr_t data);
    void onWheel(std::uintptr_t delta);
    void sendToMouseTargets(std::uint16_t word);
    std::uint32_t modifierMask() const;

    void start();
    // The pointer's motion goes to the target set's pointer dongles.
    void startMotion();
    void end(EndReason reason);
    void waitForModifiers();
    void onModifiers(std::uint32_t token, bool released);
    void onConnection(std::uint16_t dongle, std::uint32_t state, const BDAddr& address);

    void makeCurrent(std::uint16_t dongle);
    void setTargets(const DevHotkey& targets);
    // The current client of the dongle from the client connected there, with its special-key group.
    void resolveClient(std::uint16_t dongle);
    bool isTarget(std::uint16_t dongle) const;
    // Every client of the target set lets go of what it holds.
    void releaseTargets();

    void warp(const DevHotkey& record);
    void switchByHotkey(const SwitchHotkey& client);
    void switchTo(std::uint16_t dongle, const BDAddr& address, Purpose purpose);
    // A connection the polling thread makes: to the address, to the dongle's first paired client, or (none)
    // to its last one.
    void requestConnect(std::uint16_t dongle, std::optional<BDAddr> address, bool firstPaired, Purpose purpose,
                        bool notice);
    void onConnectDone(std::uint32_t token, std::uint16_t dongle, std::int32_t result, std::uint32_t state,
                       const BDAddr& address);
    void disconnect(std::uint16_t dongle);

    void postMain(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    void tell(Notice notice);

    AgentContext m_context;
    CHookMgr& m_hooks;
    CHotkeyOption& m_hotkeys;
    CHookThread& m_sender;
    CAgentThread m_thread;
    tw::msg::QueueId m_mainWindow = tw::msg::kNoQueue;

    std::mutex m_taskLock;  // the requests posted, each with its number
    std::uint64_t m_lastTask = 0;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> m_tasks;

    // Session thread only.
    Phase m_phase = Phase::Local;
    CHookLibrary m_hookLibrary;
    CLockKey m_lockKeys;
    CPointerControl m_pointer;
    CKeyForwarding m_keys;
    CClipboardPasteKey m_pasteKey;
    KeyTargets m_targets;
    std::uint32_t m_mode = 0;
    DesktopSettings m_before;
    std::uint16_t m_buttons = 0;
    std::array<std::optional<BDAddr>, kHotkeyDongles> m_connected{};
    // A new client connected: its connection is shown once the pairing sync has named it.
    std::array<bool, kHotkeyDongles> m_shownAfterSync{};
    std::optional<Switch> m_switch;
    std::uint32_t m_lastToken = 0;
    std::uint32_t m_waitToken = 0;

    // Written on the session thread, read anywhere.
    std::atomic<bool> m_forwarding{false};
    std::atomic<bool> m_switching{false};
    std::atomic<std::uint16_t> m_currentDongle{0};
    std::array<std::atomic<std::uint16_t>, kHotkeyDongles> m_currentClient{};
    std::atomic<std::uint32_t> m_specialKeyGroup{0};
    std::atomic<bool> m_keyMapOn{false};
    std::atomic<IKeyMap*> m_keyMap{nullptr};
    mutable std::mutex m_targetLock;
    DevHotkey m_publishedTargets;
};
