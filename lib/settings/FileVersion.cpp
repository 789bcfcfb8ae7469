#include "lib/settings/FileVersion.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/sys/VersionStamp.h"

namespace {

using Version = std::array<std::uint16_t, 4>;

// "a.b.c.d" (missing trailing numbers are 0), each 0 to 65535, ended by a zero byte.
std::optional<Version> ParseStamp(std::string_view text) {
    Version version{};
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < version.size(); ++i) {
        const auto [next, status] = std::from_chars(cursor, end, version[i]);
        if (status != std::errc()) return std::nullopt;
        cursor = next;
        if (cursor == end) return std::nullopt;
        if (*cursor == '\0') return version;
        if (*cursor != '.' || i + 1 == version.size()) return std::nullopt;
        ++cursor;
    }
    return std::nullopt;
}

// The first marker followed by a well-formed version: the marker's own text inside the reader's code
// is followed by no number and is passed over.
std::optional<Version> FindStamp(std::string_view bytes) {
    const std::string_view marker = tw::sys::kVersionStampMarker;
    for (auto at = bytes.find(marker); at != std::string_view::npos; at = bytes.find(marker, at + 1)) {
        if (auto version = ParseStamp(bytes.substr(at + marker.size(), 24))) return version;
    }
    return std::nullopt;
}

}  // namespace

std::wstring GetFileVersionText(const std::filesystem::path& path, int style) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto version = FindStamp(bytes);
    if (!version) return {};
    const auto [msHigh, msLow, lsHigh, lsLow] = *version;
    const auto n = [](std::uint16_t v) { return std::to_wstring(v); };
    if (lsHigh != 0 || lsLow != 0) {
        return style == 0 ? n(msHigh) + L'.' + n(msLow) + L'.' + n(lsHigh) + L'.' + n(lsLow)
                          : n(msHigh) + L'.' + n(msLow) + n(lsHigh);
    }
    if (msHigh != 0 || msLow != 0) return n(msHigh) + L'.' + n(msLow);
    return {};
}
