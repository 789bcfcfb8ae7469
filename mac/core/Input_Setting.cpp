#include "mac/core/Input_Setting.h"

#include "lib/settings/ConfigMgr.h"

namespace {
constexpr std::uint16_t kDevice = 0;
}

Input_Setting::Values Input_Setting::Load() const {
    return {m_config.GetConfigValueDW(kDevice, SYSTEM_KeyMapUse) == 1,
            L"Ctrl + " + std::to_wstring(m_config.GetConfigValueDW(kDevice, SPECIAL_Active) + 1),
            static_cast<int>(m_config.GetConfigValueDW(kDevice, MOUSE_Sensitivity))};
}

void Input_Setting::Save(const Values& values) {
    m_config.SetConfigValue(kDevice, SYSTEM_KeyMapUse, values.keyMapUse ? 1u : 2u);
    m_config.SetConfigValue(kDevice, MOUSE_Sensitivity, static_cast<std::uint32_t>(values.sensitivity));
}
