#include "lib/settings/ConfigList.h"

#include <array>

#include "lib/settings/ConfigKeyTable.h"

namespace {

using K = ValueKind;
using R = ReadRule;

constexpr const wchar_t* kNoGroupDefault = L"0,255,255,255,255,255,255,255,255,255,255,255,255";

constexpr std::array<ConfigKeyInfo, CONFIG_KEY_COUNT> kKeys{{
    {L"SIGNATURE", L"Version", K::Number, L"1", R::Raw, nullptr},
    {L"SYSTEM", L"Boot", K::Flag, L"0", R::Raw, nullptr},
    {L"SYSTEM", L"Lang", K::Number, L"0", R::ZeroToDefault, L"1"},
    {L"SYSTEM", L"Version", K::Text, L"", R::Raw, nullptr},
    {L"HOTKEY", L"Name", K::Text, L"Shift+Up", R::EmptyToDefault, L"Shift+Up"},
    {L"HOTKEY", L"DiscUse", K::Number, L"0", R::Raw, nullptr},
    {L"HOTKEY", L"DisConn", K::Text, L"", R::Raw, nullptr},
    {L"MOUSE", L"Sensitivity", K::Number, L"5", R::Raw, nullptr},
    {L"MOUSE", L"Threshold1", K::Number, L"6", R::Raw, nullptr},
    {L"MOUSE", L"Threshold2", K::Number, L"10", R::Raw, nullptr},
    {L"MOUSE", L"ThresLevel", K::Number, L"1", R::Raw, nullptr},
    {L"MOUSE", L"Speed", K::Number, L"18", R::Raw, nullptr},
    {L"SYSTEM", L"DeviceName", K::Text, L"Vandro Air", R::EmptyToDefault, L"Vandro Air"},
    {L"SYSTEM", L"DeviceFunc", K::Number, L"1", R::ZeroToDefault, L"1"},
    {L"SYSTEM", L"DeviceMac", K::Text, L"", R::EmptyToDefault, L""},
    {L"SYSTEM", L"KeyMapVer", K::Text, L"2.0", R::Raw, nullptr},
    {L"SYSTEM", L"KeyMapNum", K::Number, L"0", R::ZeroToDefault, L"0"},
    {L"SYSTEM", L"FontName", K::Text, L"", R::FixedFontName, L"MS UI Gothic"},
    {L"SYSTEM", L"FontSize", K::Number, L"13", R::FixedFontSize, L"12"},
    {L"SYSTEM", L"LEDOnOff", K::Number, L"1", R::ZeroToDefault, L"1"},
    {L"SYSTEM", L"KeyMapUse", K::Number, L"1", R::ZeroToDefault, L"1"},
    {L"SYSTEM", L"AutoPath", K::Text, L"", R::EmptyToDefault, L""},
    {L"SYSTEM", L"PrevVersion", K::Text, L"", R::EmptyToDefault, L""},
    {L"SPECIAL", L"Group1", K::Text, kNoGroupDefault, R::EmptyToDefault, kNoGroupDefault},
    {L"SPECIAL", L"Group2", K::Text, kNoGroupDefault, R::EmptyToDefault, kNoGroupDefault},
    {L"SPECIAL", L"Group3", K::Text, kNoGroupDefault, R::EmptyToDefault, kNoGroupDefault},
    {L"SPECIAL", L"Group4", K::Text, kNoGroupDefault, R::EmptyToDefault, kNoGroupDefault},
    {L"SPECIAL", L"Active", K::Text, L"0", R::Raw, nullptr},
    {L"SYSTEM", L"CtrlVOn", K::Number, L"2", R::Raw, nullptr},
    {L"SYSTEM", L"HelpMsgOn", K::Number, L"1", R::ZeroToDefault, L"1"},
    {L"PASTE", L"Target_OS", K::Number, L"0", R::ZeroToDefault, L"0"},
    {L"PASTE", L"Locale", K::Number, L"0", R::ZeroToDefault, L"0"},
    {L"PASTE", L"LangSwitchKey", K::Number, L"0", R::ZeroToDefault, L"0"},
    {L"SYSTEM", L"OpenDate1", K::Text, nullptr, R::Raw, nullptr},
    {L"SYSTEM", L"OpenDate2", K::Text, nullptr, R::Raw, nullptr},
    {L"SYSTEM", L"OpenDate3", K::Text, nullptr, R::Raw, nullptr},
    {L"SYSTEM", L"OpenDate4", K::Text, nullptr, R::Raw, nullptr},
    {L"SYSTEM", L"OpenDate5", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Client1", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Client2", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Client3", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Client4", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"BDAddr1", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"BDAddr2", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"BDAddr3", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"BDAddr4", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Alias1", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Alias2", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Alias3", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"Alias4", K::Text, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"SpcKeyGroup1", K::Number, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"SpcKeyGroup2", K::Number, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"SpcKeyGroup3", K::Number, nullptr, R::Raw, nullptr},
    {L"HOTKEY", L"SpcKeyGroup4", K::Number, nullptr, R::Raw, nullptr},
    {L"PASTE", L"Speed", K::Number, nullptr, R::Raw, nullptr},
    {L"PASTE", L"WinHotkey", K::Number, nullptr, R::Raw, nullptr},
    {L"SPECIAL", L"GroupName1", K::Text, nullptr, R::GroupName, nullptr},
    {L"SPECIAL", L"GroupName2", K::Text, nullptr, R::GroupName, nullptr},
    {L"SPECIAL", L"GroupName3", K::Text, nullptr, R::GroupName, nullptr},
    {L"SPECIAL", L"GroupName4", K::Text, nullptr, R::GroupName, nullptr},
}};

}  // namespace

const ConfigKeyTable& ConfigKeyTable::agent() {
    static const ConfigKeyTable* const table = [] {
        std::vector<ConfigTableKey> keys;
        for (std::size_t i = 0; i < kKeys.size(); ++i) keys.push_back({static_cast<ConfigList>(i), kKeys[i]});
        return new ConfigKeyTable(std::move(keys), kDefaultKeyCount, "tw_config", true);
    }();
    return *table;
}

const ConfigKeyInfo* configKeyInfo(ConfigList key) {
    return ConfigKeyTable::agent().info(key);
}

std::optional<ConfigList> findConfigKey(std::wstring_view section, std::wstring_view key) {
    return ConfigKeyTable::agent().find(section, key);
}

std::vector<ConfigList> configKeysOf(std::wstring_view section) {
    return ConfigKeyTable::agent().keysOf(section);
}
