#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agent/core/AgentContext.h"
#include "lib/base/TWDevTypes.h"
#include "platform/msg/Message.h"

class CPollingState;
class IHotkeySet;

// The hook manager: per dongle the client connection as the polling thread last saw it and the clients
// paired with it, the flags that tie a coming connection to the pairing that made it, and the polling
// thread. What forwarding does with a connection is the forwarding session's (CForwardingSession).
//
// Threads:
// - The polling thread (CPollingState, started by SetMainWindow) is the only writer of the connection
//   state, the handled state, the client lock lamps and the record, but for the initial job, which the UI
//   thread runs while device polling is off.
// - The UI thread writes the client entries (pairing sync) under the display lock and the pairing flags;
//   the forwarding session clears the pairing flags when it takes the connection they announced.
// - Every value other threads read is a single atomic word; the client entries are read under the
//   display lock (ClientEntryOf copies one).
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
    // The slot whose client has the address; none when no configured client has it.
    std::optional<std::uint16_t> SlotOf(std::uint16_t dongle, const BDAddr& address) const;
    // Serialises the connection display's balloon with the pairing sync (the main window's display lock).
    std::mutex& DisplayLock() const { return m_displayLock; }

    // Brings the client entries and the configuration's client slots of the dongle into line with the
    // addresses paired in it; saves the configuration and registers the hotkeys again when the number
    // of clients changed. The result of the device or configuration step that failed, else 0.
    std::int32_t SyncPairingInfo(std::uint16_t dongle);
    // Who owns the hotkeys; none until the hotkeys are in.
    void SetHotkeySet(IHotkeySet* hotkeys) { m_hotkeys = hotkeys; }
    IHotkeySet* HotkeySet() const { return m_hotkeys; }

    void SetPairingPending(bool on) { m_pairingPending.store(on, std::memory_order_relaxed); }
    bool IsPairingPending() const { return m_pairingPending.load(std::memory_order_relaxed); }
    void SetPinEntered(bool on) { m_pinEntered.store(on, std::memory_order_relaxed); }
    bool IsPinEntered() const { return m_pinEntered.load(std::memory_order_relaxed); }
    // A window that records a new hotkey is open: the registered hotkeys do nothing meanwhile.
    void SetHotkeyEdit(bool on) { m_hotkeyEdit.store(on, std::memory_order_relaxed); }
    bool IsHotkeyEdit() const { return m_hotkeyEdit.load(std::memory_order_relaxed); }

  private:
    struct DongleState {
        std::atomic<std::uint32_t> connState{kStateDisconnected};
        std::atomic<std::uint32_t> handledState{kStateDisconnected};
        std::atomic<std::uint32_t> lamps{8};
        std::atomic<std::uint16_t> pairedCount{0};
        std::array<ClientEntry, kClientSlots> clients;  // under the display lock
    };
    static bool valid(std::uint16_t dongle) { return dongle < kMaxDongles; }

    AgentContext m_context;
    std::array<DongleState, kMaxDongles> m_dongles;
    mutable std::mutex m_displayLock;
    IHotkeySet* m_hotkeys = nullptr;

    std::atomic<tw::msg::QueueId> m_window{tw::msg::kNoQueue};
    std::atomic<bool> m_pollingEnabled{false};
    std::atomic<bool> m_devicePolling{false};
    std::atomic<bool> m_pairingPending{false};
    std::atomic<bool> m_pinEntered{false};
    std::atomic<bool> m_hotkeyEdit{false};

    std::unique_ptr<CPollingState> m_polling;
};
