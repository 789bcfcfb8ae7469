#include "sim/SimClient.h"

#include <cstdio>
#include <utility>

namespace tw::sim {

namespace {

constexpr std::uint8_t kUsageCapsLock = 0x39;
constexpr std::uint8_t kUsageScrollLock = 0x47;
constexpr std::uint8_t kUsageNumLock = 0x53;
// Modifier keys sent as keys: 0xE0 left Ctrl to 0xE7 right GUI, in the order of the modifier byte's bits.
constexpr std::uint8_t kUsageLeftCtrl = 0xE0;
constexpr std::uint8_t kUsageRightGui = 0xE7;

int signed12(std::uint16_t word) {
    const int v = word & 0x0FFF;
    return v >= 0x800 ? v - 0x1000 : v;
}

std::string hex(const char* what, unsigned value) {
    char text[48];
    std::snprintf(text, sizeof text, "%s 0x%02x", what, value);
    return text;
}

}  // namespace

std::string describeModuleWord(std::uint16_t word) {
    const unsigned low = word & 0xFF;
    switch (word >> 12) {
        case 0x0: return "pointer x " + std::to_string(signed12(word));
        case 0x1: return "pointer y " + std::to_string(signed12(word));
        case 0xC:
            if (word == 0xC000) return "disconnect";
            if (word == 0xC001) return "connect";
            break;
        case 0xD:
            if (word == 0xD001) return "connect to the address register";
            if (word == 0xD002) return "remove the address register's client";
            break;
        case 0xE:
            if (word == 0xE000) return "read the connected address";
            if ((word & 0xFFF8) == 0xE008) return "read the paired address of slot " + std::to_string(word & 7);
            break;
        default: break;
    }
    switch (word >> 8) {
        case 0x20: return word == 0x2000 ? "flush" : hex("unknown word", word);
        case 0x23:
            if (word == 0x23C0) return "pairing, first step";
            if (word == 0x23C1) return "pairing, second step";
            break;
        case 0x24: return hex("key down", low);
        case 0x25: return hex("key up", low);
        case 0x26: return hex("modifiers down", low);
        case 0x27: return hex("modifiers up", low);
        case 0x28: return hex("buttons", low);
        case 0x29: return word == 0x2901 ? "wheel forward" : word == 0x2900 ? "wheel backward" : hex("wheel", low);
        case 0x2C: return hex("special key down", low);
        case 0x2D: return hex("special key up", low);
        case 0x30: case 0x31: case 0x32: case 0x33:
            return "LED " + std::to_string((word >> 8) & 3) + hex(" configuration a", low);
        case 0x34: case 0x35: case 0x36: case 0x37:
            return "LED " + std::to_string((word >> 8) & 3) + hex(" configuration b", low);
        case 0x38: return hex("LED control", low);
        case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45:
            return "address register byte " + std::to_string((word >> 8) & 7) + hex(" =", low);
        default: break;
    }
    return hex("unknown word", word);
}

SimClient::SimClient(std::recursive_mutex& lock, BdAddr address, std::string pin, bool present,
                     ClientLayout layout)
    : m_lock(lock), m_address(address), m_pin(std::move(pin)), m_present(present), m_screen(layout) {}

std::string SimClient::pin() const {
    std::lock_guard guard(m_lock);
    return m_pin;
}

void SimClient::setPin(std::string pin) {
    std::lock_guard guard(m_lock);
    if (pin == m_pin) return;
    m_pin = std::move(pin);
    changed();
}

bool SimClient::present() const {
    std::lock_guard guard(m_lock);
    return m_present;
}

void SimClient::setPresent(bool present) {
    std::lock_guard guard(m_lock);
    if (present == m_present) return;
    m_present = present;
    changed();
}

std::set<std::uint8_t> SimClient::pressedKeys() const {
    std::lock_guard guard(m_lock);
    return m_keys;
}

std::uint8_t SimClient::modifiers() const {
    std::lock_guard guard(m_lock);
    return m_modifiers;
}

std::set<std::uint8_t> SimClient::consumerKeys() const {
    std::lock_guard guard(m_lock);
    return m_consumer;
}

std::uint8_t SimClient::buttons() const {
    std::lock_guard guard(m_lock);
    return m_buttons;
}

int SimClient::pointerX() const {
    std::lock_guard guard(m_lock);
    return m_x;
}

int SimClient::pointerY() const {
    std::lock_guard guard(m_lock);
    return m_y;
}

int SimClient::wheel() const {
    std::lock_guard guard(m_lock);
    return m_wheel;
}

std::uint8_t SimClient::lockLamps() const {
    std::lock_guard guard(m_lock);
    return m_lamps;
}

void SimClient::setLockLamps(std::uint8_t lamps) {
    std::lock_guard guard(m_lock);
    if ((lamps & 7) == m_lamps) return;
    m_lamps = lamps & 7;
    changed();
}

void SimClient::toggleLockLamps(std::uint8_t lamps) {
    std::lock_guard guard(m_lock);
    if ((lamps & 7) == 0) return;
    m_lamps ^= lamps & 7;
    changed();
}

bool SimClient::reportsLamps() const {
    std::lock_guard guard(m_lock);
    return m_reportsLamps;
}

void SimClient::setReportsLamps(bool reports) {
    std::lock_guard guard(m_lock);
    m_reportsLamps = reports;
}

ClientLayout SimClient::layout() const {
    std::lock_guard guard(m_lock);
    return m_screen.layout();
}

void SimClient::setLayout(ClientLayout layout) {
    std::lock_guard guard(m_lock);
    if (layout == m_screen.layout()) return;
    m_screen.setLayout(layout);
    changed();
}

std::string SimClient::screenText(bool clear) {
    std::lock_guard guard(m_lock);
    std::string text = m_screen.text();
    if (clear) m_screen.clear();
    return text;
}

std::vector<ClientLogEntry> SimClient::log() const {
    std::lock_guard guard(m_lock);
    return {m_log.begin(), m_log.end()};
}

void SimClient::clearLog() {
    std::lock_guard guard(m_lock);
    m_log.clear();
}

void SimClient::onChange(std::function<void()> listener) {
    std::lock_guard guard(m_lock);
    m_changed = std::move(listener);
}

void SimClient::changed() {
    if (m_changed) m_changed();
}

std::uint8_t SimClient::heldModifiers() const {
    std::uint8_t held = m_modifiers;
    for (const std::uint8_t key : m_keys)
        if (key >= kUsageLeftCtrl && key <= kUsageRightGui) held |= static_cast<std::uint8_t>(1 << (key - kUsageLeftCtrl));
    return held;
}

void SimClient::linkLost() {
    std::lock_guard guard(m_lock);
    releaseAll();
}

void SimClient::releaseAll() {
    m_keys.clear();
    m_consumer.clear();
    m_modifiers = 0;
    m_buttons = 0;
}

void SimClient::receive(std::uint16_t word, sys::IClock::TimePoint now) {
    std::lock_guard guard(m_lock);
    if (m_log.size() == kLogLimit) m_log.pop_front();
    m_log.push_back({now, word, describeModuleWord(word)});
    const std::uint8_t low = word & 0xFF;
    if (word < 0x1000) {
        m_x += signed12(word);
        return;
    }
    if (word < 0x2000) {
        m_y += signed12(word);
        return;
    }
    switch (word >> 8) {
        case 0x20:
            if (word == 0x2000) releaseAll();
            break;
        case 0x24:
            // A key already down is no new press.
            if (m_keys.count(low)) break;
            // The client's keyboard stack toggles its lamp on the press of a lock key.
            if (low == kUsageNumLock) toggleLockLamps(kNumLockLamp);
            if (low == kUsageCapsLock) toggleLockLamps(kCapsLockLamp);
            if (low == kUsageScrollLock) toggleLockLamps(kScrollLockLamp);
            m_keys.insert(low);
            m_screen.keyDown(low, heldModifiers(), m_lamps);
            break;
        case 0x25: m_keys.erase(low); break;
        case 0x26: m_modifiers |= low; break;
        case 0x27: m_modifiers &= ~low; break;
        case 0x28: m_buttons = low; break;
        case 0x29:
            if (word == 0x2901) ++m_wheel;
            if (word == 0x2900) --m_wheel;
            break;
        case 0x2C: m_consumer.insert(low); break;
        case 0x2D: m_consumer.erase(low); break;
        default: break;
    }
}

}  // namespace tw::sim
