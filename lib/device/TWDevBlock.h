#pragma once

#include <cstddef>
#include <cstdint>

namespace tw::dev {

// Request and reply blocks are 16-bit words, least significant byte first; w0 is bytes 0 and 1.
inline std::uint16_t getWord(const std::uint8_t* block, std::size_t index) {
    return static_cast<std::uint16_t>(block[2 * index] | block[2 * index + 1] << 8);
}

inline void putWord(std::uint8_t* block, std::size_t index, std::uint16_t value) {
    block[2 * index] = static_cast<std::uint8_t>(value);
    block[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace tw::dev
