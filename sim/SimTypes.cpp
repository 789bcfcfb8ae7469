#include "sim/SimTypes.h"

namespace tw::sim {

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
