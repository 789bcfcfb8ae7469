#include "agent/core/updates/ReleasePath.h"

#include <algorithm>

namespace tw::update {

namespace {

bool IsDriveLetterStart(std::string_view entry) {
    return entry.size() >= 2 && entry[1] == ':' &&
           ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
}

}  // namespace

std::optional<std::filesystem::path> SafeReleasePath(std::string_view entry) {
    if (entry.empty() || entry.find("..") != std::string_view::npos || IsDriveLetterStart(entry)) {
        return std::nullopt;
    }
    const bool hasControl = std::any_of(
        entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (hasControl) return std::nullopt;
    std::string separated(entry);
    std::replace(separated.begin(), separated.end(), '\\', '/');
    const std::filesystem::path relative = std::filesystem::path(separated).lexically_normal();
    if (relative.is_absolute() || relative.has_root_path() || !relative.has_filename() || relative == ".") {
        return std::nullopt;
    }
    // The last guard: whatever the rules above missed must still resolve inside the folder.
    const std::filesystem::path anchor("/release");
    const std::filesystem::path landed = (anchor / relative).lexically_normal();
    const auto [anchorEnd, unused] =
        std::mismatch(anchor.begin(), anchor.end(), landed.begin(), landed.end());
    if (anchorEnd != anchor.end() || landed == anchor) return std::nullopt;
    return relative;
}

std::string UrlPathOf(const std::filesystem::path& relative) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : relative.generic_string()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0f];
        }
    }
    return encoded;
}

}  // namespace tw::update
