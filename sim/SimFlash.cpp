#include "sim/SimFlash.h"

#include <algorithm>
#include <cstring>

namespace tw::sim {

SimFlash::SimFlash(std::recursive_mutex& lock, std::span<std::uint8_t> storage) : m_lock(lock), m_bytes(storage) {}

void SimFlash::eraseBlockOf(std::uint32_t sector) {
    std::lock_guard guard(m_lock);
    const std::size_t start = (std::size_t{sector} * kSectorSize % kSize) / kBlockSize * kBlockSize;
    std::memset(m_bytes.data() + start, 0xFF, kBlockSize);
}

void SimFlash::eraseChip() { fill(0xFF); }

void SimFlash::programSector(std::uint32_t sector, const std::uint8_t* data, std::size_t length) {
    std::lock_guard guard(m_lock);
    std::uint8_t* target = m_bytes.data() + std::size_t{sector % kSectorCount} * kSectorSize;
    for (std::size_t i = 0; i < std::min(length, kSectorSize); ++i) target[i] &= data[i];
}

void SimFlash::readSector(std::uint32_t sector, std::uint8_t* out) const {
    std::lock_guard guard(m_lock);
    std::memcpy(out, m_bytes.data() + std::size_t{sector % kSectorCount} * kSectorSize, kSectorSize);
}

std::vector<std::uint8_t> SimFlash::bytes(std::uint32_t address, std::size_t length) const {
    std::lock_guard guard(m_lock);
    std::vector<std::uint8_t> out(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = m_bytes[(address + i) % kSize];
    return out;
}

void SimFlash::write(std::uint32_t address, std::span<const std::uint8_t> data) {
    std::lock_guard guard(m_lock);
    for (std::size_t i = 0; i < data.size(); ++i) m_bytes[(address + i) % kSize] = data[i];
}

void SimFlash::fill(std::uint8_t value) {
    std::lock_guard guard(m_lock);
    std::fill(m_bytes.begin(), m_bytes.end(), value);
}

}  // namespace tw::sim
