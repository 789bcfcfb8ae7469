#include "mac/core/Paste_Setting.h"

#include "lib/settings/ConfigMgr.h"

namespace {
constexpr std::uint16_t kDevice = 0;
}

Paste_Setting::Values Paste_Setting::Load() const {
    Values values;
    values.ctrlV = m_config.GetConfigValueDW(kDevice, SYSTEM_CtrlVOn) == 1;
    values.langSwitchKey = static_cast<int>(m_config.GetConfigValueDW(kDevice, PASTE_LangSwitchKey));
    values.macClient = m_config.GetConfigValueDW(kDevice, PASTE_Target_OS) == 1;
    values.locale = m_config.GetConfigValueDW(kDevice, PASTE_Locale);
    // A pace beyond the list's last but one is its slowest.
    const std::uint32_t speed = m_config.GetConfigValueDW(kDevice, PASTE_Speed);
    values.speed = speed <= kSpeeds - 2 ? static_cast<int>(speed) : kSpeeds - 1;
    const std::uint32_t langSpeed = m_config.GetConfigValueDW(kDevice, PASTE_LangSpeed);
    values.langSpeed = langSpeed < kLangSpeeds ? static_cast<int>(langSpeed) : kLangSpeeds - 1;
    return values;
}
