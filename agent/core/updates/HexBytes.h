#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace tw::update {

// Exactly N bytes from 2 × N hexadecimal digits and nothing else.
template <std::size_t N>
bool BytesFromHex(std::string_view hex, std::array<std::uint8_t, N>& out) {
    std::size_t length = 0;
    const char* end = nullptr;
    return hex.size() == 2 * N &&
           sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &length, &end) == 0 &&
           length == N && end == hex.data() + hex.size();
}

}  // namespace tw::update
