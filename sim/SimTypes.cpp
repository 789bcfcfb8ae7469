#include "sim/SimTypes.h"

#include <cstdio>

namespace tw::sim {

std::string formatBdAddr(const BdAddr& address) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[5], address[4], address[3],
                  address[2], address[1], address[0]);
    return text;
}

std::optional<BdAddr> parseBdAddr(std::string_view text) {
    if (text.size() != 17) return std::nullopt;
    BdAddr address{};
    for (int group = 0; group < 6; ++group) {
        if (group > 0 && text[group * 3 - 1] != ':') return std::nullopt;
        unsigned value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            const char c = text[group * 3 + digit];
            unsigned v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return std::nullopt;
            value = value * 16 + v;
        }
        address[5 - group] = static_cast<std::uint8_t>(value);
    }
    return address;
}

bool isOneX(InterfaceVersion version) {
    return version == InterfaceVersion::V10 || version == InterfaceVersion::V14;
}

std::uint16_t productIdOf(InterfaceVersion version) { return isOneX(version) ? kProduct1x : kProduct2x; }

std::string_view versionName(InterfaceVersion version) {
    switch (version) {
        case InterfaceVersion::V10: return "1.0";
        case InterfaceVersion::V14: return "1.4";
        case InterfaceVersion::V20: return "2.0";
        case InterfaceVersion::V21: return "2.1";
    }
    return "?";
}

std::optional<InterfaceVersion> parseVersionName(std::string_view text) {
    for (auto v : {InterfaceVersion::V10, InterfaceVersion::V14, InterfaceVersion::V20, InterfaceVersion::V21})
        if (versionName(v) == text) return v;
    return std::nullopt;
}

}  // namespace tw::sim
