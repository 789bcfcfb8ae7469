#include "platform/sys/LinuxRemovableDrives.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tw::sys {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// udev writes unsafe label characters as "\xHH".
std::string DecodeLabelLink(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigit(name[i + 2]) >= 0 &&
            HexDigit(name[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The mount table writes blanks, tabs, line feeds and backslashes in paths as three octal digits.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path{} : canonical;
}

}  // namespace

std::optional<std::filesystem::path> LinuxRemovableDrives::findByLabel(std::string_view label) const {
    std::error_code error;
    std::vector<std::filesystem::path> links;
    for (std::filesystem::directory_iterator it(m_places.labelLinks, error), end; !error && it != end;
         it.increment(error)) {
        if (DecodeLabelLink(it->path().filename().string()) == label) links.push_back(it->path());
    }
    std::sort(links.begin(), links.end());
    for (const auto& link : links) {
        const auto device = Canonical(link);
        if (device.empty() || !isRemovable(device)) continue;
        if (auto root = mountPointOf(device)) return root;
    }
    return std::nullopt;
}

// The flag lives on the whole disk; a partition's folder sits inside its disk's folder.
bool LinuxRemovableDrives::isRemovable(const std::filesystem::path& device) const {
    auto folder = Canonical(m_places.blockClass / device.filename());
    if (folder.empty()) return false;
    std::error_code ignored;
    if (std::filesystem::exists(folder / "partition", ignored)) folder = folder.parent_path();
    std::ifstream flag(folder / "removable");
    char value = '0';
    return static_cast<bool>(flag >> value) && value == '1';
}

std::optional<std::filesystem::path> LinuxRemovableDrives::mountPointOf(
    const std::filesystem::path& device) const {
    std::ifstream table(m_places.mountTable);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string source;
        std::string target;
        if (!(fields >> source >> target)) continue;
        if (Canonical(DecodeMountField(source)) == device)
            return std::filesystem::path(DecodeMountField(target));
    }
    return std::nullopt;
}

}  // namespace tw::sys
