#include "mac/core/Device_Control.h"

#include "lib/device/HIDTrans.h"
#include "lib/keys/RepeatedHotkey.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/HotkeyRules.h"
#include "mac/core/ISheetPrompts.h"

namespace {
constexpr std::uint16_t kDevice = 0;
}

Device_Control::Rows Device_Control::Load() const {
    Rows rows;
    for (int slot = 0; slot < kClientSlots; ++slot) {
        Row& row = rows[slot];
        row.alias = m_config.GetConfigValueSZ(kDevice, configKey(HOTKEY_Alias1, slot));
        row.hotkey = m_config.GetConfigValueSZ(kDevice, configKey(HOTKEY_Client1, slot));
        const std::uint32_t group = m_config.GetConfigValueDW(kDevice, configKey(HOTKEY_SpcKeyGroup1, slot));
        row.group = group < kSpecialGroups ? group : 0;
    }
    return rows;
}

std::array<std::wstring, kSpecialGroups> Device_Control::GroupNames() const {
    std::array<std::wstring, kSpecialGroups> names;
    for (int group = 0; group < kSpecialGroups; ++group) {
        names[group] = m_config.GetConfigValueSZ(kDevice, configKey(SPECIAL_GroupName1, group));
    }
    return names;
}

void Device_Control::Store(const Rows& rows) {
    for (int slot = 0; slot < kClientSlots; ++slot) {
        m_config.SetConfigValue(kDevice, configKey(HOTKEY_Alias1, slot), rows[slot].alias);
        m_config.SetConfigValue(kDevice, configKey(HOTKEY_Client1, slot), rows[slot].hotkey);
        m_config.SetConfigValue(kDevice, configKey(HOTKEY_SpcKeyGroup1, slot), rows[slot].group);
    }
}

bool Device_Control::OnRemove(Rows& rows, int slot) {
    if (slot < 0 || slot >= kClientSlots || !m_prompts.ask("IDS_CLIENT_REMOVE")) return false;
    rows[slot] = Row{};
    Store(rows);
    m_trans.Device_CommDisc(kDevice);
    if (m_bcm.RemovePairedList(kDevice, static_cast<std::uint16_t>(slot)) == 0) {
        m_config.SetConfigValue(kDevice, configKey(HOTKEY_SpcKeyGroup1, slot), 0u);
        m_config.UpdateConfig(kDevice, true);
    }
    return true;
}

bool Device_Control::OnOk(const Rows& rows) {
    tw::mac::SixHotkeys hotkeys{m_config.GetConfigValueSZ(kDevice, HOTKEY_Name)};
    if (m_config.GetConfigValueDW(kDevice, HOTKEY_DiscUse) == 1) {
        hotkeys[1] = m_config.GetConfigValueSZ(kDevice, HOTKEY_DisConn);
    }
    for (int slot = 0; slot < kClientSlots; ++slot) hotkeys[2 + slot] = rows[slot].hotkey;
    if (firstRepeatedHotkey(hotkeys)) {
        m_prompts.alert("IDS_HOTKEY_OVERLAP");
        return false;
    }
    Store(rows);
    return true;
}
