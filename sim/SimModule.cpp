#include "sim/SimModule.h"

#include <algorithm>
#include <utility>

namespace tw::sim {

namespace {
constexpr std::uint8_t kPinEnd = 0x0A;
}

SimModule::SimModule(std::recursive_mutex& lock, sys::IClock& clock, std::uint32_t startMs, std::uint32_t settleMs)
    : m_lock(lock),
      m_clock(clock),
      m_startTime(std::chrono::milliseconds(startMs)),
      m_settleTime(std::chrono::milliseconds(settleMs)) {
    m_runningAt = m_clock.now() + m_startTime;
}

bool SimModule::heldInReset() const {
    std::lock_guard guard(m_lock);
    return m_reset;
}

bool SimModule::running() const {
    std::lock_guard guard(m_lock);
    return !m_reset && m_startFailure == StartFailure::None && m_clock.now() >= m_runningAt;
}

std::uint16_t SimModule::statusWord() const {
    std::lock_guard guard(m_lock);
    if (m_reset || m_clock.now() < m_runningAt) return 0;
    if (m_startFailure == StartFailure::Bit11) return 0x4800;
    if (m_startFailure == StartFailure::Bit10) return 0x0400;
    if (m_startFailure == StartFailure::Silent) return 0;
    std::uint16_t word = 0x8000 | static_cast<std::uint16_t>(m_link);
    if (m_link == Link::Connected && m_clock.now() < m_settledAt) word |= 0x0080;
    return word;
}

std::uint16_t SimModule::clientLedWord() const {
    std::lock_guard guard(m_lock);
    if (!running() || !m_connected) return 0;
    return m_connected->reportsLamps() ? 0x0080 | m_connected->lockLamps() : 0;
}

std::array<std::uint8_t, 16> SimModule::statusRecord() const {
    std::lock_guard guard(m_lock);
    std::array<std::uint8_t, 16> record{};
    const std::uint16_t status = statusWord();
    const std::uint16_t led = clientLedWord();
    const auto count = static_cast<std::uint16_t>(m_paired.size());
    record[0] = status & 0xFF;
    record[1] = status >> 8;
    record[2] = led & 0xFF;
    record[3] = led >> 8;
    record[8] = count & 0xFF;
    record[9] = count >> 8;
    return record;
}

std::vector<BdAddr> SimModule::pairedClients() const {
    std::lock_guard guard(m_lock);
    return m_paired;
}

std::optional<BdAddr> SimModule::connectedClient() const {
    std::lock_guard guard(m_lock);
    if (!m_connected) return std::nullopt;
    return m_connected->address();
}

bool SimModule::pairing() const {
    std::lock_guard guard(m_lock);
    return m_pairing;
}

std::array<SimModule::LedConfig, 4> SimModule::ledConfig() const {
    std::lock_guard guard(m_lock);
    return m_led;
}

std::optional<std::uint16_t> SimModule::ledControlWord() const {
    std::lock_guard guard(m_lock);
    return m_ledControl;
}

BdAddr SimModule::addressRegister() const {
    std::lock_guard guard(m_lock);
    return m_register;
}

void SimModule::scriptStartFailure(StartFailure failure) {
    std::lock_guard guard(m_lock);
    m_startFailure = failure;
}

SimModule::Entry* SimModule::find(const BdAddr& address) {
    for (auto& entry : m_entries)
        if (entry.client->address() == address) return &entry;
    return nullptr;
}

SimModule::Entry& SimModule::newEntry(const BdAddr& address, const std::string& pin, bool present) {
    m_entries.push_back({std::make_unique<SimClient>(m_lock, address, pin, present), false});
    return m_entries.back();
}

SimClient& SimModule::addClient(const BdAddr& address, const std::string& pin, bool paired) {
    std::lock_guard guard(m_lock);
    Entry* entry = find(address);
    if (!entry) {
        entry = &newEntry(address, pin, true);
        entry->client->onChange([this] { keptStateChanged(); });
        keptStateChanged();
    }
    // The same client may come back to pair again with another PIN.
    entry->client->setPin(pin);
    entry->client->setPresent(true);
    if (paired) pair(*entry);
    return *entry->client;
}

SimModule::KeptState SimModule::keptState() const {
    std::lock_guard guard(m_lock);
    KeptState state;
    for (const auto& entry : m_entries)
        state.clients.push_back({entry.client->address(), entry.client->pin(), entry.client->present(),
                                 entry.client->lockLamps(), entry.client->layout()});
    state.paired = m_paired;
    return state;
}

void SimModule::restoreKeptState(const KeptState& state) {
    std::lock_guard guard(m_lock);
    // One change for the listener, not one for each client.
    auto listener = std::exchange(m_keptStateListener, nullptr);
    dropLink(Link::Disconnected);
    m_pairing = false;
    m_pairingStep = 0;
    m_pinTyped.clear();
    m_pinEndRelease = false;
    m_target.reset();
    m_lastConnected.reset();
    m_paired.clear();
    m_entries.clear();
    for (const auto& kept : state.clients) {
        if (find(kept.address)) continue;
        Entry& entry = newEntry(kept.address, kept.pin, kept.present);
        entry.client->setLockLamps(kept.lamps);
        entry.client->setLayout(kept.layout);
        entry.client->onChange([this] { keptStateChanged(); });
    }
    for (const auto& address : state.paired)
        if (Entry* entry = find(address)) pair(*entry);
    m_link = m_paired.empty() ? Link::Disconnected : Link::Connectable;
    m_keptStateListener = std::move(listener);
    keptStateChanged();
}

void SimModule::onKeptStateChange(std::function<void()> listener) {
    std::lock_guard guard(m_lock);
    m_keptStateListener = std::move(listener);
}

void SimModule::keptStateChanged() {
    if (m_keptStateListener) m_keptStateListener();
}

SimClient* SimModule::client(const BdAddr& address) {
    std::lock_guard guard(m_lock);
    Entry* entry = find(address);
    return entry ? entry->client.get() : nullptr;
}

std::vector<SimClient*> SimModule::clients() {
    std::lock_guard guard(m_lock);
    std::vector<SimClient*> out;
    for (auto& entry : m_entries) out.push_back(entry.client.get());
    return out;
}

bool SimModule::clientConnects(const BdAddr& address) {
    std::lock_guard guard(m_lock);
    Entry* entry = find(address);
    if (!running() || !entry || !entry->paired || !entry->client->present()) return false;
    if (m_connected != entry->client.get()) {
        dropLink(Link::Connectable);
        connect(*entry->client);
    }
    return true;
}

void SimModule::clientDisconnects() {
    std::lock_guard guard(m_lock);
    // A link lost from the client's side leaves the module waiting for it to come back.
    if (m_connected) dropLink(Link::Connectable);
}

void SimModule::setRun(bool run) {
    std::lock_guard guard(m_lock);
    if (m_connected) m_connected->linkLost();
    m_connected = nullptr;
    m_pairing = false;
    m_pairingStep = 0;
    m_pinTyped.clear();
    m_reset = !run;
    // A restart forgets the link; the module waits for its paired clients to come back.
    m_link = m_paired.empty() ? Link::Disconnected : Link::Connectable;
    if (run) m_runningAt = m_clock.now() + m_startTime;
}

void SimModule::connect(SimClient& client) {
    m_connected = &client;
    m_link = Link::Connected;
    m_settledAt = m_clock.now() + m_settleTime;
    m_lastConnected = client.address();
    m_pairing = false;
    m_pairingStep = 0;
}

void SimModule::dropLink(Link after) {
    if (m_connected) m_connected->linkLost();
    m_connected = nullptr;
    m_link = after;
}

void SimModule::pair(Entry& entry) {
    if (entry.paired) return;
    if (m_paired.size() == kMaxPaired) {
        // The module forgets its oldest pairing to make room.
        if (Entry* oldest = find(m_paired.front())) oldest->paired = false;
        m_paired.erase(m_paired.begin());
    }
    entry.paired = true;
    m_paired.push_back(entry.client->address());
    keptStateChanged();
}

void SimModule::pinCharacter(std::uint8_t character) {
    if (character != kPinEnd) {
        m_pinTyped.push_back(static_cast<char>(character));
        return;
    }
    const std::string typed = std::move(m_pinTyped);
    m_pinTyped.clear();
    for (auto& entry : m_entries) {
        if (!entry.paired && entry.client->present() && entry.client->pin() == typed) {
            pair(entry);
            connect(*entry.client);
            // The release of the key that ended the PIN belongs to the pairing, not to the new client.
            m_pinEndRelease = true;
            return;
        }
    }
    // No client accepted the PIN: the module keeps waiting in pairing mode.
}

bool SimModule::execute(const std::uint16_t* words, std::size_t count, BdAddr* address) {
    std::lock_guard guard(m_lock);
    if (!running()) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!runWord(words[i], address)) return false;
    return true;
}

bool SimModule::runWord(std::uint16_t word, BdAddr* address) {
    const std::uint8_t low = word & 0xFF;
    const unsigned high = word >> 8;
    if (word == 0x23C0) {
        m_pairingStep = 1;
        return true;
    }
    if (word == 0x23C1) {
        if (m_pairingStep != 1) return false;
        dropLink(Link::Connectable);
        m_pairing = true;
        m_pinTyped.clear();
        return true;
    }
    if (m_pairing && (high == 0x24 || high == 0x25)) {
        // The PIN arrives as key taps; only the presses carry its characters.
        if (high == 0x24) pinCharacter(low);
        return true;
    }
    if (std::exchange(m_pinEndRelease, false) && word == (0x2500 | kPinEnd)) return true;
    if (word < 0x2000 || word == 0x2000 || (high >= 0x24 && high <= 0x29) || high == 0x2C || high == 0x2D) {
        // Input for the client; with none connected (or while pairing) it goes nowhere.
        if (m_connected && !m_pairing) m_connected->receive(word, m_clock.now());
        return true;
    }
    if (high >= 0x30 && high <= 0x33) {
        m_led[high & 3].a = low;
        return true;
    }
    if (high >= 0x34 && high <= 0x37) {
        m_led[high & 3].b = low;
        return true;
    }
    if (high == 0x38) {
        m_ledControl = word;
        return true;
    }
    if (high >= 0x40 && high <= 0x45) {
        m_register[high & 7] = low;
        return true;
    }
    switch (word) {
        case 0xD001: {
            Entry* entry = find(m_register);
            if (!entry || !entry->paired) return false;
            m_target = m_register;
            return true;
        }
        case 0xD002: {
            Entry* entry = find(m_register);
            if (entry && entry->paired) {
                if (m_connected == entry->client.get()) dropLink(Link::Disconnected);
                entry->paired = false;
                std::erase(m_paired, m_register);
                if (m_lastConnected == m_register) m_lastConnected.reset();
                if (m_target == m_register) m_target.reset();
                keptStateChanged();
            }
            return true;
        }
        case 0xC001: {
            std::optional<BdAddr> who = m_target ? m_target : m_lastConnected;
            if (!who && !m_paired.empty()) who = m_paired.front();
            Entry* entry = who ? find(*who) : nullptr;
            if (!entry || !entry->paired || !entry->client->present()) return false;
            if (m_connected != entry->client.get()) {
                dropLink(Link::Connectable);
                connect(*entry->client);
            }
            return true;
        }
        case 0xC000:
            if (m_connected) dropLink(Link::Disconnected);
            return true;
        case 0xE000:
            if (!m_connected) return false;
            if (address) *address = m_connected->address();
            return true;
        default: break;
    }
    if ((word & 0xFFF8) == 0xE008) {
        const std::size_t slot = word & 7;
        if (slot >= m_paired.size()) return false;
        if (address) *address = m_paired[slot];
        return true;
    }
    return false;
}

}  // namespace tw::sim
