#include "mac/core/Hotkey_Control.h"

#include "lib/keys/RepeatedHotkey.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/HotkeyRules.h"
#include "mac/core/ISheetPrompts.h"

namespace {
constexpr std::uint16_t kDevice = 0;
}

Hotkey_Control::Values Hotkey_Control::Load() const {
    return {m_config.GetConfigValueSZ(kDevice, HOTKEY_Name),
            m_config.GetConfigValueDW(kDevice, HOTKEY_DiscUse) == 1,
            m_config.GetConfigValueSZ(kDevice, HOTKEY_DisConn)};
}

Hotkey_Control::Outcome Hotkey_Control::OnOk(const Values& values) {
    tw::mac::SixHotkeys hotkeys{values.name, values.disconnectUse ? values.disconnect : std::wstring()};
    for (int slot = 0; slot < kClientSlots; ++slot) {
        hotkeys[2 + slot] = m_config.GetConfigValueSZ(kDevice, configKey(HOTKEY_Client1, slot));
    }
    if (firstRepeatedHotkey(hotkeys)) {
        m_prompts.alert("IDS_HOTKEY_OVERLAP");
        return Outcome::Refused;
    }
    if (tw::mac::modifiersOnly(values.name)) {
        m_prompts.alert("IDS_NOT_CORRECT_INPUT");
        return Outcome::RefusedClearName;
    }
    if (!values.name.empty()) m_config.SetConfigValue(kDevice, HOTKEY_Name, values.name);
    m_config.SetConfigValue(kDevice, HOTKEY_DiscUse, values.disconnectUse ? 1u : 0u);
    m_config.SetConfigValue(kDevice, HOTKEY_DisConn,
                            values.disconnectUse ? values.disconnect : std::wstring());
    m_config.UpdateConfig(kDevice, true);
    return Outcome::Stored;
}
