#include "mac/core/Info_Setting.h"

#include "lib/settings/ConfigMgr.h"

Info_Setting::Values Info_Setting::Load() const {
    constexpr std::uint16_t kDevice = 0;
    return {m_config.GetConfigValueSZ(kDevice, SYSTEM_DeviceName),
            m_config.GetConfigValueSZ(kDevice, SYSTEM_DeviceMac),
            m_config.GetConfigValueSZ(kDevice, SYSTEM_Version)};
}
