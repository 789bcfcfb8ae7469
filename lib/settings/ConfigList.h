#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The keys of a dongle's configuration text. The first 33 have a default and are listed in the order the
// defaults are written; numbered keys are consecutive, so slot N of a family is its first member + N - 1.
enum ConfigList : std::uint32_t {
    SIGNATURE_Version,
    SYSTEM_Boot,
    SYSTEM_Lang,
    SYSTEM_Version,
    HOTKEY_Name,
    HOTKEY_DiscUse,
    HOTKEY_DisConn,
    MOUSE_Sensitivity,
    MOUSE_Threshold1,
    MOUSE_Threshold2,
    MOUSE_ThresLevel,
    MOUSE_Speed,
    SYSTEM_DeviceName,
    SYSTEM_DeviceFunc,
    SYSTEM_DeviceMac,
    SYSTEM_KeyMapVer,
    SYSTEM_KeyMapNum,
    SYSTEM_FontName,
    SYSTEM_FontSize,
    SYSTEM_LEDOnOff,
    SYSTEM_KeyMapUse,
    SYSTEM_AutoPath,
    SYSTEM_PrevVersion,
    SPECIAL_Group1,
    SPECIAL_Group2,
    SPECIAL_Group3,
    SPECIAL_Group4,
    SPECIAL_Active,
    SYSTEM_CtrlVOn,
    SYSTEM_HelpMsgOn,
    PASTE_Target_OS,
    PASTE_Locale,
    PASTE_LangSwitchKey,
    // Keys without a default.
    SYSTEM_OpenDate1,
    SYSTEM_OpenDate2,
    SYSTEM_OpenDate3,
    SYSTEM_OpenDate4,
    SYSTEM_OpenDate5,
    HOTKEY_Client1,
    HOTKEY_Client2,
    HOTKEY_Client3,
    HOTKEY_Client4,
    HOTKEY_BDAddr1,
    HOTKEY_BDAddr2,
    HOTKEY_BDAddr3,
    HOTKEY_BDAddr4,
    HOTKEY_Alias1,
    HOTKEY_Alias2,
    HOTKEY_Alias3,
    HOTKEY_Alias4,
    HOTKEY_SpcKeyGroup1,
    HOTKEY_SpcKeyGroup2,
    HOTKEY_SpcKeyGroup3,
    HOTKEY_SpcKeyGroup4,
    PASTE_Speed,
    PASTE_WinHotkey,
    SPECIAL_GroupName1,
    SPECIAL_GroupName2,
    SPECIAL_GroupName3,
    SPECIAL_GroupName4,
    CONFIG_KEY_COUNT,  // the agent's keys end here
    // Keys only the Mac build's table has.
    HOTKEY_Value = CONFIG_KEY_COUNT,
    HOTKEY_PC,
    HOTKEY_PC_Value,
    MOUSE_Recovery,
    SYSTEM_FontName_Mac,
    SYSTEM_FontSize_Mac,
    PASTE_LangSpeed,
    ALL_CONFIG_KEY_COUNT
};

inline constexpr int kDefaultKeyCount = SYSTEM_OpenDate1;  // 33
inline constexpr int kClientSlots = 4;
inline constexpr int kOpenDates = 5;
inline constexpr int kSpecialGroups = 4;

// Member n (0-based) of a numbered family: configKey(HOTKEY_Client1, 2) is HOTKEY_Client3.
constexpr ConfigList configKey(ConfigList first, int n) {
    return static_cast<ConfigList>(first + n);
}

// How a read treats a missing value.
enum class ReadRule : std::uint8_t {
    Raw,             // 0 or empty as stored, nothing written
    ZeroToDefault,   // a number that reads as 0 gives the read default, which is written back
    EmptyToDefault,  // an empty text gives the read default, which is written back
    FixedFontName,   // the stored value is ignored
    FixedFontSize,
    GroupName,  // empty gives "Group<N>", written back
};

enum class ValueKind : std::uint8_t { Number, Flag, Text };

struct ConfigKeyInfo {
    const wchar_t* section;
    const wchar_t* key;
    ValueKind kind;
    const wchar_t* defaultText;  // what Config_MakeDefault writes; null for keys without a default
    ReadRule rule;
    const wchar_t*
        readDefault;  // what a read falls back to under its rule (differs from the default for Lang)
};

// The agent's table (ConfigKeyTable::agent()): the entry of a key, none for keys outside it.
const ConfigKeyInfo* configKeyInfo(ConfigList key);
// The key with this section and name (compared without regard to ASCII case), if it is one of ours.
std::optional<ConfigList> findConfigKey(std::wstring_view section, std::wstring_view key);
// The keys of a section (compared without regard to ASCII case) in table order; none for a section that
// is not one of ours.
std::vector<ConfigList> configKeysOf(std::wstring_view section);
