#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace tw::sim {

// The dongle's 4 MiB serial flash with NOR semantics: an erase sets a whole 4 KiB block to 0xFF and
// programming can only clear bits (it ANDs), so programming over old data without an erase corrupts it,
// as on the real part. Addresses wrap at the chip size as the part's address decoder does.
// Thread contract: every call takes the owning dongle's lock.
class SimFlash {
public:
    static constexpr std::size_t kSize = 4u << 20;
    static constexpr std::size_t kSectorSize = 512;
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::uint32_t kSectorCount = kSize / kSectorSize;

    SimFlash(std::recursive_mutex& lock, std::span<std::uint8_t> storage);

    // The firmware's operations, by 512-byte sector number.
    void eraseBlockOf(std::uint32_t sector);
    void eraseChip();
    void programSector(std::uint32_t sector, const std::uint8_t* data, std::size_t length = kSectorSize);
    void readSector(std::uint32_t sector, std::uint8_t* out) const;

    // Direct access for scenarios and assertions; write() stores bytes as they are (no NOR rule).
    std::vector<std::uint8_t> bytes(std::uint32_t address, std::size_t length) const;
    void write(std::uint32_t address, std::span<const std::uint8_t> data);
    void fill(std::uint8_t value);
    std::span<const std::uint8_t> all() const { return m_bytes; }

private:
    std::recursive_mutex& m_lock;
    std::span<std::uint8_t> m_bytes;
};

}  // namespace tw::sim
