#include "mac/core/Specialkey_Control.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "lib/keys/SpecialKeys.h"
#include "mac/core/ISheetPrompts.h"

using tw::keys::SpecialKeyRow;

namespace {

constexpr std::uint16_t kDevice = 0;
constexpr std::uint8_t kNone = 255;
// The highest special-key code the dongle knows.
constexpr int kLastCode = 19;

// A field's number as a number field reads it: blanks, a sign and the digits that follow; 0 without any.
int FieldNumber(std::string_view field) {
    const std::size_t start = field.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return 0;
    field.remove_prefix(start);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (error == std::errc::result_out_of_range) return -1;
    return end == field.data() ? 0 : static_cast<int>(std::clamp<long long>(number, -1, kLastCode + 1));
}

}  // namespace

Specialkey_Control::Specialkey_Control(CConfigMgr& config, ISheetPrompts& prompts)
    : m_prompts(prompts), m_groups(config, kDevice) {}

Specialkey_Control::Rows Specialkey_Control::Load() {
    m_groups.Load();
    const tw::keys::SpecialKeyGroupNames names = m_groups.names();
    Rows rows;
    for (int group = 0; group < kSpecialGroups; ++group) {
        rows[group].name = names[group];
        for (int key = 0; key < tw::keys::kFunctionKeys; ++key)
            rows[group].keys[key] = m_groups.key(group, key);
    }
    return rows;
}

std::wstring Specialkey_Control::PlayKeyHelp() const {
    return m_groups.deviceFunction() == 2 ? L"8\t: Play / Pause" : L"8\t: Play";
}

const SpecialKeyRow& Specialkey_Control::Preset(int preset) {
    static const std::array<SpecialKeyRow, kPresets> presets{{
        {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
        {0, 16, 15, 7, 14, kNone, 5, 8, 4, 9, 11, 10},
        {16, 15, 7, 13, 12, 6, 5, 8, 4, 9, 11, 10},
        {16, 1, 0, 12, 17, kNone, 5, 8, 4, 9, 11, 10},
    }};
    return presets.at(static_cast<std::size_t>(preset));
}

std::optional<SpecialKeyRow> Specialkey_Control::ParsePresetFile(std::string_view text) {
    SpecialKeyRow row{};
    for (std::uint8_t& code : row) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const int number = FieldNumber(text.substr(0, comma));
        code = number >= 0 && number <= kLastCode ? static_cast<std::uint8_t>(number) : kNone;
        text.remove_prefix(comma + 1);
    }
    return row;
}

bool Specialkey_Control::LoadPresetFile(const std::filesystem::path& file, SpecialKeyManager& row) {
    std::ifstream in(file, std::ios::binary);
    const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    const auto keys = in ? ParsePresetFile(text) : std::nullopt;
    if (!keys) {
        m_prompts.alert("IDS_ERR_PFX_FORMAT");
        return false;
    }
    row.keys = *keys;
    return true;
}

std::int32_t Specialkey_Control::OnApply(const Rows& rows) {
    tw::keys::SpecialKeyGroupNames names;
    for (int group = 0; group < kSpecialGroups; ++group) {
        m_groups.setRow(group, rows[group].keys);
        names[group] = rows[group].name;
    }
    return m_groups.Save(names);
}
