#pragma once

#include <cstdint>

namespace tw::sim {

// Request and reply blocks are 16-bit words, least significant byte first; word 0 starts at byte 0.
inline std::uint16_t word(const std::uint8_t* block, int index) {
    return static_cast<std::uint16_t>(block[2 * index] | block[2 * index + 1] << 8);
}

inline void putWord(std::uint8_t* block, int index, std::uint16_t value) {
    block[2 * index] = value & 0xFF;
    block[2 * index + 1] = value >> 8;
}

// A sector number travels as words 4 (bits 31-16) and 5 (bits 15-0).
inline std::uint32_t sectorOf(const std::uint8_t* block) {
    return std::uint32_t{word(block, 4)} << 16 | word(block, 5);
}

}  // namespace tw::sim
