#include "tools/twctl/KeyText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace tw::twctl {

namespace {

struct Named {
    const char* name;
    std::uint8_t usage;
};

// Keys by name, in HID keyboard usages.
constexpr Named kNamedKeys[] = {
    {"enter", 0x28},     {"return", 0x28},    {"esc", 0x29},        {"escape", 0x29},   {"backspace", 0x2A},
    {"tab", 0x2B},       {"space", 0x2C},     {"-", 0x2D},          {"minus", 0x2D},    {"=", 0x2E},
    {"[", 0x2F},         {"]", 0x30},         {"\\", 0x31},         {";", 0x33},        {"'", 0x34},
    {"`", 0x35},         {",", 0x36},         {".", 0x37},          {"/", 0x38},        {"capslock", 0x39},
    {"printscreen", 0x46}, {"scrolllock", 0x47}, {"pause", 0x48},   {"insert", 0x49},   {"home", 0x4A},
    {"pageup", 0x4B},    {"delete", 0x4C},    {"del", 0x4C},        {"end", 0x4D},      {"pagedown", 0x4E},
    {"right", 0x4F},     {"left", 0x50},      {"down", 0x51},       {"up", 0x52},       {"numlock", 0x53},
    {"menu", 0x65},
};

constexpr Named kModifiers[] = {
    {"alt", 0x01}, {"ctrl", 0x02}, {"control", 0x02}, {"shift", 0x04}, {"win", 0x08}, {"super", 0x08},
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::optional<std::uint8_t> parseUsage(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> keyUsage(std::string_view text) {
    const std::string name = lower(text);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<std::uint8_t>(0x04 + name[0] - 'a');
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return static_cast<std::uint8_t>(0x1E + name[0] - '1');
    if (name == "0") return 0x27;
    if (name.size() >= 2 && name[0] == 'f') {
        unsigned n = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (error == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12) {
            return static_cast<std::uint8_t>(0x3A + n - 1);
        }
    }
    for (const Named& k : kNamedKeys) {
        if (name == k.name) return k.usage;
    }
    if (name.size() > 1) return parseUsage(name);
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> parseKeyText(std::string_view text) {
    KeyStroke stroke;
    // Every part before the last '+' is a modifier; a trailing "+" alone would be an empty key name.
    for (std::size_t plus; (plus = text.find('+')) != std::string_view::npos && plus + 1 < text.size();) {
        const std::string name = lower(text.substr(0, plus));
        const auto modifier = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                           [&](const Named& m) { return name == m.name; });
        if (modifier == std::end(kModifiers)) return std::nullopt;
        stroke.modifiers |= modifier->usage;
        text.remove_prefix(plus + 1);
    }
    const auto usage = keyUsage(text);
    if (!usage) return std::nullopt;
    stroke.usage = *usage;
    return stroke;
}

}  // namespace tw::twctl
