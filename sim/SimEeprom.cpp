#include "sim/SimEeprom.h"

#include <cstring>

namespace tw::sim {

SimEeprom::SimEeprom(std::recursive_mutex& lock, std::span<std::uint8_t> storage) : m_lock(lock), m_bytes(storage) {}

void SimEeprom::setEnabled(bool enabled) {
    std::lock_guard guard(m_lock);
    m_enabled = enabled;
}

bool SimEeprom::enabled() const {
    std::lock_guard guard(m_lock);
    return m_enabled;
}

std::size_t SimEeprom::pageOffset(std::uint16_t address) const {
    return (std::size_t{address} & ~std::size_t{kPageSize - 1}) % m_bytes.size();
}

bool SimEeprom::readPage(std::uint16_t address, std::uint8_t* out) const {
    std::lock_guard guard(m_lock);
    if (!m_enabled) return false;
    std::memcpy(out, m_bytes.data() + pageOffset(address), kPageSize);
    return true;
}

bool SimEeprom::programPage(std::uint16_t address, const std::uint8_t* data) {
    std::lock_guard guard(m_lock);
    if (!m_enabled) return false;
    std::memcpy(m_bytes.data() + pageOffset(address), data, kPageSize);
    return true;
}

std::vector<std::uint8_t> SimEeprom::bytes(std::uint16_t address, std::size_t length) const {
    std::lock_guard guard(m_lock);
    std::vector<std::uint8_t> out(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = m_bytes[(address + i) % m_bytes.size()];
    return out;
}

void SimEeprom::write(std::uint16_t address, std::span<const std::uint8_t> data) {
    std::lock_guard guard(m_lock);
    for (std::size_t i = 0; i < data.size(); ++i) m_bytes[(address + i) % m_bytes.size()] = data[i];
}

}  // namespace tw::sim
