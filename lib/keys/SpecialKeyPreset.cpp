#include "lib/keys/SpecialKeyPreset.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace tw::keys {

namespace {

constexpr std::string_view kPresets[kSpecialKeyPresets] = {
    ",,,,,,,,,,,,",
    "0,16,15,7,14,,5,8,4,9,11,10,",
    "16,15,7,13,12,6,5,8,4,9,11,10,",
    "16,1,0,12,17,6,5,8,4,9,11,10,",
    "16,1,0,12,17,13,5,,4,9,11,10,",
    "0,1,15,12,16,6,5,8,4,9,11,10,",
};

// A valid first line is about fifty bytes; one this long without a line end is no preset.
constexpr std::size_t kMaxLine = 1024;

// One field: empty gives kNoSpecialKey, decimal 0 to 255 its code; none for anything else.
std::optional<std::uint8_t> parseField(std::string_view field) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = field.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return kNoSpecialKey;
    field = field.substr(first, field.find_last_not_of(kBlanks) - first + 1);
    if (field.size() > 3 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(std::string(field));
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string_view specialKeyPresetText(int preset) {
    return preset >= 0 && preset < kSpecialKeyPresets ? kPresets[preset] : std::string_view();
}

std::optional<SpecialKeyRow> parseSpecialKeyPreset(std::string_view text) {
    if (std::count(text.begin(), text.end(), ',') != kFunctionKeys) return std::nullopt;
    SpecialKeyRow row{};
    for (int i = 0; i < kFunctionKeys; ++i) {
        const std::size_t comma = text.find(',');
        const auto code = parseField(text.substr(0, comma));
        if (!code) return std::nullopt;
        row[i] = *code;
        text.remove_prefix(comma + 1);
    }
    // What follows the twelfth comma belongs to no function key and is not looked at.
    return row;
}

PresetFile readSpecialKeyPresetFile(const std::filesystem::path& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                 &std::fclose);
    if (!stream) return {PresetFile::Status::Unreadable, {}, errno};
    std::string line;
    int c = 0;
    errno = 0;
    while (line.size() <= kMaxLine && (c = std::fgetc(stream.get())) != EOF && c != '\n')
        line += static_cast<char>(c);
    // A folder opens, and fails at the first read.
    if (std::ferror(stream.get())) return {PresetFile::Status::Unreadable, {}, errno ? errno : EIO};
    if (line.size() > kMaxLine) return {PresetFile::Status::NotPreset, {}, 0};
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.ends_with('\r')) line.pop_back();
    const auto row = parseSpecialKeyPreset(line);
    if (!row) return {PresetFile::Status::NotPreset, {}, 0};
    return {PresetFile::Status::Loaded, *row, 0};
}

}  // namespace tw::keys
