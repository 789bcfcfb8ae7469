#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "agent/core/AgentContext.h"
#include "agent/core/forwarding/CHookLibrary.h"
#include "agent/core/forwarding/CLockKey.h"
#include "agent/core/hotkeys/DevHotkey.h"
#include "agent/core/forwarding/PressedKeyTable.h"
#include "lib/base/TWDevTypes.h"
#include "platform/input/IPointer.h"
#include "platform/msg/Message.h"

class CHookThread;
class CPollingState;
class IHotkeySet;
class IKeyMap;

// The hook manager: per dongle the client connection as the polling thread last saw it and the clients
// paired with it; the agent's forwarding state (local or forwarding, current dongle and client); the
// flags that tie a connection to what started it (pairing, PIN, client switch); and the hook library.
//
// Threads:
// - The polling thread (CPollingState, started by SetMainWindow) is the only writer of the connection
//   state, the handled state and the client lock lamps; it runs the state-change handling, which posts
//   to the main window, sets timer 8 and may stop forwarding directly.
// - The UI thread writes the client entries (pairing sync) under the display lock, starts forwarding,
//   loads the hook library and changes the current dongle.
// - Every value other threads read is a single atomic word; the client entries are read under the
//   display lock (ClientEntryOf copies one), the target set and the current client's address under the
//   target lock.
// - The pointer's first motion stage and the parking run on the UI thread, which alone keeps the last
//   position, the parking point and the scale divisor.
class CHookMgr {
  public:
    static constexpr int kMaxDongles = 6;
    static constexpr int kClientSlots = 4;

    // Connection states: the two state bits of the module, and the display states the main window sets.
    static constexpr std::uint32_t kStateNone = 0;
    static constexpr std::uint32_t kStateConnectable = 1;
    static constexpr std::uint32_t kStateDisconnected = 2;
    static constexpr std::uint32_t kStateConnected = 3;
    static constexpr std::uint32_t kStateTableFull = 4;
    static constexpr std::uint32_t kStateSearching = 5;
    static constexpr std::uint32_t kStatePinEntered = 6;

    struct ClientEntry {
        std::wstring name;
        std::wstring hotkey;
        BDAddr address{};
        std::uint32_t spcKeyGroup = 0;
    };

    explicit CHookMgr(const AgentContext& context);
    // Stops the polling thread.
    ~CHookMgr();
    CHookMgr(const CHookMgr&) = delete;
    CHookMgr& operator=(const CHookMgr&) = delete;

    // The main window hands itself over: its queue receives the hook manager's messages, and the
    // polling thread starts. False when the thread could not be made.
    bool SetMainWindow(tw::msg::QueueId window);
    tw::msg::QueueId MainWindow() const { return m_window.load(std::memory_order_relaxed); }
    // Ends the polling thread after its current cycle and waits for it.
    void StopPolling();
    bool IsPollingEnabled() const { return m_pollingEnabled.load(std::memory_order_relaxed); }
    // Whether the polling thread may talk to the dongles now (the dongles are open and awake).
    void EnableDevicePolling(bool enable) { m_devicePolling.store(enable, std::memory_order_relaxed); }
    bool IsDevicePollingEnabled() const { return m_devicePolling.load(std::memory_order_relaxed); }
    CPollingState& Polling() { return *m_polling; }

    // --- Per dongle ---
    // A dongle opened at this index: its states start again from "disconnected" and no lamps.
    void AddDevice(std::uint16_t dongle);
    std::uint32_t ConnState(std::uint16_t dongle) const;
    std::uint32_t HandledState(std::uint16_t dongle) const;
    std::uint32_t ClientLamps(std::uint16_t dongle) const;
    // The polling thread's copy of the dongle's state record (of it, the number of paired clients counts).
    void StoreRecord(std::uint16_t dongle, const BTState& record);
    std::uint16_t PairedCount(std::uint16_t dongle) const;
    // The polling thread's record of an accepted state word; the initial job's reading sets both.
    void StoreConnState(std::uint16_t dongle, std::uint32_t state, std::uint32_t lamps);
    void SetHandledState(std::uint16_t dongle, std::uint32_t state);
    ClientEntry ClientEntryOf(std::uint16_t dongle, std::uint16_t slot) const;
    // The entry of the dongle's current client.
    ClientEntry CurrentClientEntry(std::uint16_t dongle) const;
    std::uint16_t CurrentClient(std::uint16_t dongle) const;
    void SetCurrentClient(std::uint16_t dongle, std::uint16_t slot);
    // Serialises the connection display's balloon with the pairing sync (the main window's display lock).
    std::mutex& DisplayLock() const { return m_displayLock; }

    // Brings the client entries and the configuration's client slots of the dongle into line with the
    // addresses paired in it; saves the configuration and registers the hotkeys again when the number
    // of clients changed. The result of the device or configuration step that failed, else 0.
    std::int32_t SyncPairingInfo(std::uint16_t dongle);
    // Who owns the hotkeys; none until the hotkeys are in.
    void SetHotkeySet(IHotkeySet* hotkeys) { m_hotkeys = hotkeys; }
    IHotkeySet* HotkeySet() const { return m_hotkeys; }

    // --- The agent's state ---
    std::uint16_t CurrentDongle() const { return m_currentDongle.load(std::memory_order_relaxed); }
    void SetCurrentDongle(std::uint16_t dongle) { m_currentDongle.store(dongle, std::memory_order_relaxed); }
    // The dongle becomes current, and the dongles of its own hotkey receive input.
    void MakeCurrent(std::uint16_t dongle);
    // The dongles that receive forwarded input.
    DevHotkey TargetSet() const;
    void SetTargetSet(const DevHotkey& targets);
    // The special-key group (0 to 3) of the current client; any other value has none.
    std::uint32_t SpecialKeyGroup() const { return m_spcKeyGroup.load(std::memory_order_relaxed); }
    void SetSpecialKeyGroup(std::uint32_t group) { m_spcKeyGroup.store(group, std::memory_order_relaxed); }
    BDAddr CurrentClientAddress() const;
    void SetCurrentClientAddress(const BDAddr& address);
    // Alt 0x01, Ctrl 0x02, Shift 0x04 and Win 0x08 of the modifiers held (as the key handler saw them).
    std::uint32_t ModifierMask() const;
    // The key map forwarding applies; none until the dongles are open.
    void SetKeyMap(IKeyMap* keyMap) { m_keyMap.store(keyMap, std::memory_order_relaxed); }
    IKeyMap* KeyMap() const { return m_keyMap.load(std::memory_order_relaxed); }
    // The hook thread: its object, and its queue (which the key handler posts to itself).
    void SetHookThread(CHookThread* object, tw::msg::QueueId thread);
    tw::msg::QueueId HookThreadId() const { return m_hookThreadId.load(std::memory_order_relaxed); }
    bool IsLocal() const { return m_local.load(std::memory_order_relaxed); }
    bool IsForwarding() const { return m_forwarding.load(std::memory_order_relaxed); }
    bool IsKeyMapOn() const { return m_keyMapOn.load(std::memory_order_relaxed); }

    void SetPairingPending(bool on) { m_pairingPending.store(on, std::memory_order_relaxed); }
    bool IsPairingPending() const { return m_pairingPending.load(std::memory_order_relaxed); }
    void SetPinEntered(bool on) { m_pinEntered.store(on, std::memory_order_relaxed); }
    bool IsPinEntered() const { return m_pinEntered.load(std::memory_order_relaxed); }
    void SetSwitchPending(bool on) { m_switchPending.store(on, std::memory_order_relaxed); }
    bool IsSwitchPending() const { return m_switchPending.load(std::memory_order_relaxed); }
    void SetExpectDisconnect(bool on) { m_expectDisconnect.store(on, std::memory_order_relaxed); }
    bool IsExpectDisconnect() const { return m_expectDisconnect.load(std::memory_order_relaxed); }
    // A window that records a new hotkey is open: the registered hotkeys do nothing meanwhile.
    void SetHotkeyEdit(bool on) { m_hotkeyEdit.store(on, std::memory_order_relaxed); }
    bool IsHotkeyEdit() const { return m_hotkeyEdit.load(std::memory_order_relaxed); }

    // --- Forwarding ---
    // Input goes to the current dongle's client (UI thread); the hook mode follows its device function.
    // When the hook library cannot take the input, the user is told and input stays on the PC.
    void StartHooking();
    // Input comes back to the PC (UI thread, or the polling thread when a connection is lost).
    void StopHooking();
    PressedKeyTable& PressedKeys() { return m_pressedKeys; }
    // Waits until the user has let go of the modifiers, then asks the main window to start forwarding
    // (string 918 after about five seconds), and clears the pressed-key table.
    void StartForwardingAfterConnection();
    CLockKey& LockKeys() { return m_lockKey; }
    // The PC's lock keys as they were when forwarding started.
    unsigned SavedLockState() const { return m_savedLocks.load(std::memory_order_relaxed); }

    // --- Pointer ---
    // The configuration's Sensitivity (0 to 10, 5 unscaled).
    void SetSensitivity(std::uint32_t sensitivity);
    int SensitivityStep() const { return m_sensitivityStep.load(std::memory_order_relaxed); }
    // The centre of the primary monitor, where the pointer is kept while forwarding.
    int ParkX() const { return m_parkX; }
    int ParkY() const { return m_parkY; }
    // The main window's WM_HOOK_MOTION: a position while forwarding, forwarded as the move from the last
    // one, after which the pointer is parked again.
    void OnHookMotion(int x, int y);
    // The main window's WM_PARK_BEGIN: the parking target becomes the last position, and the motion
    // reported up to the matching WM_PARK_DONE (the parking's own) is dropped.
    void OnParkBegin(int x, int y);

    // --- Hook library ---
    CHookLibrary::Status InitHookLibrary(const std::filesystem::path& programFolder,
                                         const std::string& fileName, std::uint32_t eventThread);
    void FreeHookLibrary() { m_hookLibrary.Free(); }
    const CHookLibrary& HookLibrary() const { return m_hookLibrary; }

    // --- The polling thread's handling of a change of a dongle's connection state ---
    void HandleStateChange(std::uint16_t dongle, std::uint32_t state);

  private:
    struct DongleState {
        std::atomic<std::uint32_t> connState{kStateDisconnected};
        std::atomic<std::uint32_t> handledState{kStateDisconnected};
        std::atomic<std::uint32_t> lamps{8};
        std::atomic<std::uint16_t> currentClient{0};
        std::atomic<std::uint16_t> pairedCount{0};
        std::array<ClientEntry, kClientSlots> clients;  // under the display lock
    };
    // The connected branch of the state-change handling; false when the change is to be seen again.
    bool handleConnected(std::uint16_t dongle);
    bool modifierHeld() const;
    // Moves the pointer to the point, dropping the motion the move itself reports.
    void park(int x, int y);
    // Saves the PC's pointer settings, switches acceleration off and measures the scale.
    void calibratePointer(std::uint16_t dongle);
    void restorePointer();
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam = 0);
    static bool valid(std::uint16_t dongle) { return dongle < kMaxDongles; }

    AgentContext m_context;
    std::array<DongleState, kMaxDongles> m_dongles;
    mutable std::mutex m_displayLock;
    IHotkeySet* m_hotkeys = nullptr;
    CHookLibrary m_hookLibrary;
    PressedKeyTable m_pressedKeys;

    std::atomic<tw::msg::QueueId> m_window{tw::msg::kNoQueue};
    std::atomic<bool> m_pollingEnabled{false};
    std::atomic<bool> m_devicePolling{false};
    std::atomic<bool> m_local{true};
    std::atomic<bool> m_forwarding{false};
    std::atomic<bool> m_keyMapOn{false};
    std::atomic<std::uint16_t> m_currentDongle{0};
    std::atomic<bool> m_pairingPending{false};
    std::atomic<bool> m_pinEntered{false};
    std::atomic<bool> m_switchPending{false};
    std::atomic<bool> m_expectDisconnect{false};
    std::atomic<bool> m_hotkeyEdit{false};
    std::atomic<std::uint32_t> m_spcKeyGroup{0};
    std::atomic<IKeyMap*> m_keyMap{nullptr};
    std::atomic<CHookThread*> m_hookThread{nullptr};
    std::atomic<tw::msg::QueueId> m_hookThreadId{tw::msg::kNoQueue};

    mutable std::mutex m_targetLock;
    DevHotkey m_targetSet;
    BDAddr m_currentAddress{};

    CLockKey m_lockKey;
    std::atomic<unsigned> m_savedLocks{0};
    std::atomic<std::uint32_t> m_mode{0};  // the hook mode forwarding started with

    // UI thread.
    int m_parkX = 0;
    int m_parkY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_scale = 1;
    std::atomic<int> m_sensitivityStep{0};
    tw::input::PointerAcceleration m_savedAcceleration;
    int m_savedSpeed = 0;
    std::atomic<bool> m_pointerSaved{false};

    std::unique_ptr<CPollingState> m_polling;
};
