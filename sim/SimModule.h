#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/IClock.h"
#include "sim/SimClient.h"
#include "sim/SimTypes.h"

namespace tw::sim {

// The Bluetooth module of a dongle: held in reset or running, its status word, its list of paired clients
// (up to eight, in slot order), the one connected client, pairing with a PIN, and the LED words.
//
// Status word: 0 while held in reset or starting; bits 15-14 = 10 once running (a start failure can be
// scripted); bits 1-0 the connection state (1 connectable,
// 2 disconnected, 3 connected); bit 7 while a fresh connection settles. A restart drops the link and the
// module does not page its clients by itself: a client comes back when it connects, or when the host
// asks for a connection.
// Thread contract: every call takes the owning dongle's lock; time is read from the clock port only.
class SimModule {
public:
    // A start that fails: status 0x4800 (bit 11), 0x0400 (bit 10), or a module that never reports (0).
    enum class StartFailure { None, Bit11, Bit10, Silent };
    enum class Link : std::uint8_t { Connectable = 1, Disconnected = 2, Connected = 3 };
    struct LedConfig {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
    };
    static constexpr std::size_t kMaxPaired = 8;

    // What outlives the module's power: the pairing list a real module keeps in its own non-volatile memory,
    // and the virtual clients around it (every client in the order the module met it).
    struct KeptClient {
        BdAddr address{};
        std::string pin;
        bool present = true;
        std::uint8_t lamps = 0;
        ClientLayout layout = ClientLayout::Us;
        bool operator==(const KeptClient&) const = default;
    };
    struct KeptState {
        std::vector<KeptClient> clients;
        std::vector<BdAddr> paired;  // slot order; each one of the clients
        bool operator==(const KeptState&) const = default;
    };

    SimModule(std::recursive_mutex& lock, sys::IClock& clock, std::uint32_t startMs, std::uint32_t settleMs);

    // --- Outside view, for scenarios and assertions ---
    bool heldInReset() const;
    bool running() const;                          // out of reset and started
    std::uint16_t statusWord() const;
    std::uint16_t clientLedWord() const;           // bit 7 valid, bits 0-2 the connected client's lamps
    std::array<std::uint8_t, 16> statusRecord() const;
    std::vector<BdAddr> pairedClients() const;     // slot order
    std::optional<BdAddr> connectedClient() const;
    bool pairing() const;
    std::array<LedConfig, 4> ledConfig() const;
    std::optional<std::uint16_t> ledControlWord() const;  // the last LED control word, if any
    BdAddr addressRegister() const;
    void scriptStartFailure(StartFailure failure);

    KeptState keptState() const;
    // Replaces every client and pairing with kept ones. No link survives: a module with pairings waits for
    // its clients to come back. Pairings of unknown clients are dropped; past eight, the oldest make room.
    void restoreKeptState(const KeptState& state);
    // Called, with the dongle's lock held, after each change of the kept state (clients added, paired or
    // removed, a client's PIN, range, lamps or layout). One listener; an empty function removes it.
    void onKeptStateChange(std::function<void()> listener);

    // A client that is paired and in range (paired true), or one that waits to be paired (paired false).
    // An existing client of that address is updated instead.
    SimClient& addClient(const BdAddr& address, const std::string& pin, bool paired);
    SimClient* client(const BdAddr& address);
    std::vector<SimClient*> clients();
    // The client's side of a link: a paired client in range comes back, or drops the link.
    bool clientConnects(const BdAddr& address);
    void clientDisconnects();

    // --- The firmware's side ---
    // mode bit 0: 1 releases the module (it starts after the start time), 0 holds it in reset.
    void setRun(bool run);
    // Runs module words. Returns false when the module refuses them (not running, or a command it cannot
    // carry out); address receives the answer of an address query word (0xE000, 0xE008 + slot).
    bool execute(const std::uint16_t* words, std::size_t count, BdAddr* address);

private:
    struct Entry {
        std::unique_ptr<SimClient> client;
        bool paired = false;
    };
    Entry* find(const BdAddr& address);
    Entry& newEntry(const BdAddr& address, const std::string& pin, bool present);
    void keptStateChanged();
    void connect(SimClient& client);
    void dropLink(Link after);
    bool runWord(std::uint16_t word, BdAddr* address);
    void pinCharacter(std::uint8_t character);
    void pair(Entry& entry);

    std::recursive_mutex& m_lock;
    sys::IClock& m_clock;
    const sys::IClock::Duration m_startTime;
    const sys::IClock::Duration m_settleTime;

    bool m_reset = false;
    sys::IClock::TimePoint m_runningAt{};
    StartFailure m_startFailure = StartFailure::None;
    Link m_link = Link::Disconnected;
    SimClient* m_connected = nullptr;
    sys::IClock::TimePoint m_settledAt{};
    std::deque<Entry> m_entries;            // every client the module can see
    std::vector<BdAddr> m_paired;           // slot order
    bool m_pairing = false;
    int m_pairingStep = 0;                  // 0x23C0 seen
    std::string m_pinTyped;
    bool m_pinEndRelease = false;
    std::optional<BdAddr> m_target;         // set by the connect-to-register word
    std::optional<BdAddr> m_lastConnected;
    BdAddr m_register{};
    std::array<LedConfig, 4> m_led{};
    std::optional<std::uint16_t> m_ledControl;
    std::function<void()> m_keptStateListener;
};

}  // namespace tw::sim
