#include "sim/ClientLayout.h"

namespace tw::sim {

namespace {

constexpr ClientLayout kLayouts[] = {ClientLayout::Us, ClientLayout::Fr, ClientLayout::De, ClientLayout::Mac,
                                     ClientLayout::Ko};

}  // namespace

std::string_view layoutName(ClientLayout layout) {
    switch (layout) {
        case ClientLayout::Us: return "us";
        case ClientLayout::Fr: return "fr";
        case ClientLayout::De: return "de";
        case ClientLayout::Mac: return "mac";
        case ClientLayout::Ko: return "ko";
    }
    return "?";
}

std::optional<ClientLayout> parseLayoutName(std::string_view text) {
    for (const ClientLayout layout : kLayouts)
        if (layoutName(layout) == text) return layout;
    return std::nullopt;
}

}  // namespace tw::sim
