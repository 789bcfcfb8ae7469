#pragma once

#include <array>
#include <cstdint>

// Which keys the forwarding has sent down: one bit per scan code, set while the key is up, and the count
// of keys down.
struct PressedKeyTable {
    std::array<std::uint32_t, 8> upBits{};
    std::uint16_t downCount = 0;

    PressedKeyTable() { clear(); }
    void clear() {
        upBits.fill(0xFFFFFFFFu);
        downCount = 0;
    }
};
