#include "restore/VersionNumber.h"

std::optional<std::uint16_t> VersionNumber(std::wstring_view text) {
    std::uint16_t v = 0;
    for (const wchar_t c : text) {
        if (c >= L'0' && c <= L'9') v = static_cast<std::uint16_t>(v * 10 + (c - L'0'));
    }
    if (v == 0) return std::nullopt;
    while (v < 1000) v = static_cast<std::uint16_t>(v * 10);
    return v;
}
