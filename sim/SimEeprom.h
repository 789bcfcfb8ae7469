#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace tw::sim {

// The Bluetooth module's EEPROM, moved in 64-byte pages. Pages are read and written only while access is
// enabled; page addresses wrap at the part's size. Whether the module must be held in reset for a write is
// the firmware's rule (it asks the module); this class only keeps the bytes and the enable switch.
// Thread contract: every call takes the owning dongle's lock.
class SimEeprom {
public:
    static constexpr std::size_t kPageSize = 64;

    SimEeprom(std::recursive_mutex& lock, std::span<std::uint8_t> storage);

    void setEnabled(bool enabled);
    bool enabled() const;
    // False (nothing read or written) while access is disabled. The address's low 6 bits are ignored.
    bool readPage(std::uint16_t address, std::uint8_t* out) const;
    bool programPage(std::uint16_t address, const std::uint8_t* data);

    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::uint8_t> bytes(std::uint16_t address, std::size_t length) const;
    void write(std::uint16_t address, std::span<const std::uint8_t> data);

private:
    std::size_t pageOffset(std::uint16_t address) const;

    std::recursive_mutex& m_lock;
    std::span<std::uint8_t> m_bytes;
    bool m_enabled = false;
};

}  // namespace tw::sim
