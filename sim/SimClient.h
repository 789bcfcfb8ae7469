#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/IClock.h"
#include "sim/ClientLayout.h"
#include "sim/SimScreen.h"
#include "sim/SimTypes.h"

namespace tw::sim {

// One word a client received from the dongle, with the virtual time it arrived.
struct ClientLogEntry {
    sys::IClock::TimePoint time;
    std::uint16_t word = 0;
    std::string meaning;  // e.g. "key down 0x04", "pointer x +5"
};

// Lock lamps of a client, as in the client LED word.
inline constexpr std::uint8_t kNumLockLamp = 0x01;
inline constexpr std::uint8_t kCapsLockLamp = 0x02;
inline constexpr std::uint8_t kScrollLockLamp = 0x04;

// A virtual Bluetooth client (phone, tablet, computer): what the dongle's keyboard, mouse and consumer
// keys have made of its input state, its lock lamps, the text its screen shows in its keyboard layout, and
// a log of every word it received.
// Thread contract: every call takes the owning dongle's lock.
class SimClient {
public:
    SimClient(std::recursive_mutex& lock, BdAddr address, std::string pin, bool present,
              ClientLayout layout = ClientLayout::Us);

    BdAddr address() const { return m_address; }
    std::string pin() const;
    void setPin(std::string pin);
    bool present() const;
    void setPresent(bool present);

    std::set<std::uint8_t> pressedKeys() const;   // HID keyboard usages held down
    std::uint8_t modifiers() const;               // HID modifier byte
    std::set<std::uint8_t> consumerKeys() const;  // special-key codes held down
    std::uint8_t buttons() const;
    int pointerX() const;
    int pointerY() const;
    int wheel() const;                            // sum of the steps, forward positive

    // The client's own lamps. They toggle when the client receives a lock-key press, or set from outside
    // (the client's own keyboard).
    std::uint8_t lockLamps() const;
    void setLockLamps(std::uint8_t lamps);
    void toggleLockLamps(std::uint8_t lamps);
    // A client that never tells its lamps leaves the client LED word without its valid bit.
    bool reportsLamps() const;
    void setReportsLamps(bool reports);

    ClientLayout layout() const;
    void setLayout(ClientLayout layout);
    // The text typed on the client's screen (UTF-8); clear empties the screen after reading it.
    std::string screenText(bool clear);

    // The most recent words (up to kLogLimit; a long-running daemon must not grow without end).
    static constexpr std::size_t kLogLimit = 100000;
    std::vector<ClientLogEntry> log() const;
    void clearLog();

    // Called, with the dongle's lock held, when the PIN, the range, the lamps or the layout change (the module keeps
    // these across restarts of the daemon).
    void onChange(std::function<void()> listener);

    // The dongle's side: one module word for this client, and the flush that releases everything held.
    void receive(std::uint16_t word, sys::IClock::TimePoint now);
    // The link to the dongle went down: like any Bluetooth host, the client lets go of every key and
    // button the dongle held.
    void linkLost();

private:
    void releaseAll();
    void changed();
    // The modifier byte with the modifier keys held down as keys.
    std::uint8_t heldModifiers() const;

    std::recursive_mutex& m_lock;
    const BdAddr m_address;
    std::string m_pin;
    bool m_present;
    std::set<std::uint8_t> m_keys;
    std::set<std::uint8_t> m_consumer;
    std::uint8_t m_modifiers = 0;
    std::uint8_t m_buttons = 0;
    int m_x = 0;
    int m_y = 0;
    int m_wheel = 0;
    std::uint8_t m_lamps = 0;
    bool m_reportsLamps = true;
    SimScreen m_screen;
    std::deque<ClientLogEntry> m_log;
    std::function<void()> m_changed;
};

// What a module word means, in a few words (used by the client log).
std::string describeModuleWord(std::uint16_t word);

}  // namespace tw::sim
