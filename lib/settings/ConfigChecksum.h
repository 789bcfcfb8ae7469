#pragma once

#include <cstdint>
#include <span>

// The checksum of a configuration text as the dongle's block records it: the bytes are enciphered with
// the eexec byte recurrence and the enciphered bytes summed. An empty text gives 0, "abc" gives 413.
struct checksum {
    std::uint16_t r = 55665;
    std::uint16_t c1 = 52845;
    std::uint16_t c2 = 22719;
    std::uint32_t sum = 0;

    void add(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) {
            const auto c = static_cast<std::uint8_t>((r >> 8) ^ b);
            sum += c;
            r = static_cast<std::uint16_t>((std::uint32_t{c} + r) * c1 + c2);
        }
    }

    static std::uint32_t of(std::span<const std::uint8_t> bytes) {
        checksum state;
        state.add(bytes);
        return state.sum;
    }
};
