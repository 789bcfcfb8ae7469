// The Mac build's configuration keys. Every key has a default, written in this order; a number that
// reads as 0 and an empty text read as the default, which is then stored. The mouse keys are read as
// stored: 0 is a real pointer speed there, and the acceleration values are the desktop's own, captured
// before forwarding and put back after it.
#include "lib/settings/ConfigKeyTable.h"

namespace {

using K = ValueKind;
using R = ReadRule;

constexpr const wchar_t* kNoGroup = L"0,255,255,255,255,255,255,255,255,255,255,255,255,";

constexpr ConfigTableKey number(ConfigList id, const wchar_t* section, const wchar_t* key,
                                const wchar_t* value) {
    return {id, {section, key, K::Number, value, R::ZeroToDefault, value}};
}

constexpr ConfigTableKey text(ConfigList id, const wchar_t* section, const wchar_t* key,
                              const wchar_t* value) {
    return {id, {section, key, K::Text, value, R::EmptyToDefault, value}};
}

constexpr ConfigTableKey mouse(ConfigList id, const wchar_t* key, const wchar_t* value) {
    return {id, {L"MOUSE", key, K::Number, value, R::Raw, nullptr}};
}

}  // namespace

const ConfigKeyTable& ConfigKeyTable::mac() {
    static const ConfigKeyTable* const table = new ConfigKeyTable(
        {
            number(SYSTEM_Boot, L"SYSTEM", L"Boot", L"0"),
            number(SYSTEM_Lang, L"SYSTEM", L"Lang", L"0"),
            text(SYSTEM_Version, L"SYSTEM", L"Version", L""),
            text(SYSTEM_DeviceName, L"SYSTEM", L"DeviceName", L"Vandro Air"),
            number(SYSTEM_DeviceFunc, L"SYSTEM", L"DeviceFunc", L"1"),
            text(SYSTEM_DeviceMac, L"SYSTEM", L"DeviceMac", L""),
            text(SYSTEM_KeyMapVer, L"SYSTEM", L"KeyMapVer", L"2.0"),
            number(SYSTEM_KeyMapNum, L"SYSTEM", L"KeyMapNum", L"0"),
            number(SYSTEM_KeyMapUse, L"SYSTEM", L"KeyMapUse", L"1"),
            text(SYSTEM_FontName_Mac, L"SYSTEM", L"FontName_Mac", L""),
            number(SYSTEM_FontSize_Mac, L"SYSTEM", L"FontSize_Mac", L"13"),
            number(SYSTEM_LEDOnOff, L"SYSTEM", L"LEDOnOff", L"1"),
            text(SYSTEM_PrevVersion, L"SYSTEM", L"PrevVersion", L""),
            number(SYSTEM_CtrlVOn, L"SYSTEM", L"CtrlVOn", L"2"),
            text(HOTKEY_Name, L"HOTKEY", L"Name", L"Shift+Up"),
            number(HOTKEY_Value, L"HOTKEY", L"Value", L"131110"),
            text(HOTKEY_Client1, L"HOTKEY", L"Client1", L""),
            text(HOTKEY_Client2, L"HOTKEY", L"Client2", L""),
            text(HOTKEY_Client3, L"HOTKEY", L"Client3", L""),
            text(HOTKEY_Client4, L"HOTKEY", L"Client4", L""),
            text(HOTKEY_BDAddr1, L"HOTKEY", L"BDAddr1", L""),
            text(HOTKEY_BDAddr2, L"HOTKEY", L"BDAddr2", L""),
            text(HOTKEY_BDAddr3, L"HOTKEY", L"BDAddr3", L""),
            text(HOTKEY_BDAddr4, L"HOTKEY", L"BDAddr4", L""),
            text(HOTKEY_Alias1, L"HOTKEY", L"Alias1", L""),
            text(HOTKEY_Alias2, L"HOTKEY", L"Alias2", L""),
            text(HOTKEY_Alias3, L"HOTKEY", L"Alias3", L""),
            text(HOTKEY_Alias4, L"HOTKEY", L"Alias4", L""),
            number(HOTKEY_SpcKeyGroup1, L"HOTKEY", L"SpcKeyGroup1", L"0"),
            number(HOTKEY_SpcKeyGroup2, L"HOTKEY", L"SpcKeyGroup2", L"0"),
            number(HOTKEY_SpcKeyGroup3, L"HOTKEY", L"SpcKeyGroup3", L"0"),
            number(HOTKEY_SpcKeyGroup4, L"HOTKEY", L"SpcKeyGroup4", L"0"),
            number(HOTKEY_DiscUse, L"HOTKEY", L"DiscUse", L"0"),
            text(HOTKEY_DisConn, L"HOTKEY", L"DisConn", L""),
            text(HOTKEY_PC, L"HOTKEY", L"PC", L"Control+Down"),
            number(HOTKEY_PC_Value, L"HOTKEY", L"PC_Value", L"131112"),
            mouse(MOUSE_Recovery, L"Recovery", L"0"),
            mouse(MOUSE_Sensitivity, L"Sensitivity", L"5"),
            mouse(MOUSE_Threshold1, L"Threshold1", L"6"),
            mouse(MOUSE_Threshold2, L"Threshold2", L"10"),
            mouse(MOUSE_ThresLevel, L"ThresLevel", L"1"),
            mouse(MOUSE_Speed, L"Speed", L"18"),
            number(SPECIAL_Active, L"SPECIAL", L"Active", L"0"),
            text(SPECIAL_Group1, L"SPECIAL", L"Group1", kNoGroup),
            text(SPECIAL_Group2, L"SPECIAL", L"Group2", kNoGroup),
            text(SPECIAL_Group3, L"SPECIAL", L"Group3", kNoGroup),
            text(SPECIAL_Group4, L"SPECIAL", L"Group4", kNoGroup),
            text(SPECIAL_GroupName1, L"SPECIAL", L"GroupName1", L"Group1"),
            text(SPECIAL_GroupName2, L"SPECIAL", L"GroupName2", L"Group2"),
            text(SPECIAL_GroupName3, L"SPECIAL", L"GroupName3", L"Group3"),
            text(SPECIAL_GroupName4, L"SPECIAL", L"GroupName4", L"Group4"),
            number(PASTE_Target_OS, L"PASTE", L"Target_OS", L"0"),
            number(PASTE_Locale, L"PASTE", L"Locale", L"0"),
            number(PASTE_LangSwitchKey, L"PASTE", L"LangSwitchKey", L"0"),
            number(PASTE_Speed, L"PASTE", L"Speed", L"0"),
            number(PASTE_LangSpeed, L"PASTE", L"LangSpeed", L"0"),
        },
        56, "vx_config", false);
    return *table;
}
