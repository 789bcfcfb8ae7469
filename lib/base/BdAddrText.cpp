#include "lib/base/BdAddrText.h"

#include <charconv>
#include <cstdio>

namespace tw {

std::string formatBdAddr(const BDAddr& addr) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", addr[5], addr[4], addr[3], addr[2], addr[1],
                  addr[0]);
    return text;
}

std::optional<BDAddr> parseBdAddr(std::string_view text) {
    if (text.size() != 17) return std::nullopt;
    BDAddr addr{};
    for (std::size_t group = 0; group < 6; ++group) {
        const char* first = text.data() + group * 3;
        if (group < 5 && first[2] != ':') return std::nullopt;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
        addr[5 - group] = static_cast<std::uint8_t>(value);
    }
    return addr;
}

bool isAssignedBdAddr(const BDAddr& addr) {
    return addr != BDAddr{} && addr != BDAddr{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}

}  // namespace tw
