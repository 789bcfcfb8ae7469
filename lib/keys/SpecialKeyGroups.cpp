#include "lib/keys/SpecialKeyGroups.h"

#include "lib/settings/ConfigMgr.h"

namespace tw::keys {

SpecialKeyGroups::SpecialKeyGroups(CConfigMgr& config, std::uint16_t device)
    : m_config(config), m_device(device) {}

void SpecialKeyGroups::Load() {
    m_config.LoadSpcKey(m_device);
}

std::uint8_t SpecialKeyGroups::key(int group, int functionKey) const {
    return m_config.getSpcKeyInfo(m_device)[group].keys[functionKey];
}

void SpecialKeyGroups::setKey(int group, int functionKey, std::uint8_t code) {
    m_config.getSpcKeyInfo(m_device)[group].keys[functionKey] = code;
}

void SpecialKeyGroups::setRow(int group, const SpecialKeyRow& row) {
    for (int f = 0; f < kFunctionKeys; ++f) setKey(group, f, row[f]);
}

SpecialKeyGroupNames SpecialKeyGroups::names() const {
    SpecialKeyGroupNames names;
    for (int g = 0; g < kSpecialGroups; ++g)
        names[g] = m_config.GetConfigValueSZ(m_device, configKey(SPECIAL_GroupName1, g));
    return names;
}

std::uint32_t SpecialKeyGroups::deviceFunction() const {
    return m_config.GetConfigValueDW(m_device, SYSTEM_DeviceFunc);
}

std::int32_t SpecialKeyGroups::Save(const SpecialKeyGroupNames& names) {
    m_config.SaveSpcKey(m_device);
    for (int g = 0; g < kSpecialGroups; ++g)
        m_config.SetConfigValue(m_device, configKey(SPECIAL_GroupName1, g), names[g]);
    return m_config.UpdateConfig(m_device, true);
}

}  // namespace tw::keys
