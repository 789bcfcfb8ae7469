#include "mac/core/Expert_Setting.h"

#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/ISheetPrompts.h"

namespace {
constexpr std::uint16_t kDevice = 0;
}

Expert_Setting::Values Expert_Setting::Load() const {
    return {m_config.GetConfigValueSZ(kDevice, SYSTEM_DeviceName),
            m_config.GetConfigValueDW(kDevice, SYSTEM_DeviceFunc)};
}

bool Expert_Setting::OnChangeName(const std::wstring& name) {
    if (!m_prompts.ask("IDS_EXPERT_NAME_CHG")) return false;
    // The module's name field holds bytes: a name whose UTF-8 form is longer would arrive cut short.
    const std::string bytes = tw::Utf8FromWide(name);
    if (name.size() >= kNameLimit || bytes.size() > CTkAccMem::kMaxNameLength) {
        m_prompts.alert("IDS_EXPERT_NAME_EXCEED");
        return false;
    }
    // Stops the module's service for the write and starts it again.
    const std::int32_t renamed =
        m_bcm.ChangeDeviceName(kDevice, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::uint32_t>(bytes.size()));
    if (renamed != 0) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Renaming the dongle failed: 0x%08x\n",
                                  static_cast<unsigned>(renamed));
        m_prompts.alert("IDS_EXPERT_NAME_CHG_FAIL");
        return false;
    }
    m_config.SetConfigValue(kDevice, SYSTEM_DeviceName, name);
    m_config.UpdateConfig(kDevice, true);
    m_prompts.alert("IDS_EXPERT_NAME_CHG_OK");
    return true;
}

void Expert_Setting::Save(std::uint32_t function) {
    if (function == m_config.GetConfigValueDW(kDevice, SYSTEM_DeviceFunc)) return;
    if (m_prompts.ask("IDS_SETTING_CHG_CONFIRM")) ChangeFunction(function);
}

void Expert_Setting::OnRefresh(std::uint32_t function) {
    if (m_prompts.ask("IDS_EXPERT_REFRESH")) ChangeFunction(function);
}

void Expert_Setting::ChangeFunction(std::uint32_t function) {
    m_prompts.openMessage("IDS_SETTING_FUNC_ING");
    m_bcm.BCM_StopService(kDevice);
    m_bcm.BackupBCMInfo(kDevice);
    const std::int32_t changed = m_bcm.ChangeROMProc(kDevice, static_cast<DEVFUNC>(function), {});
    // The module gets its name and address back and runs again either way.
    m_bcm.RestoreBCMInfo(kDevice);
    m_bcm.BCM_StartService(kDevice);
    m_prompts.closeMessage();
    // The stored function follows the module: a change that failed leaves the one it still has.
    if (changed != 0) {
        m_prompts.alert("IDS_SETTING_FUNC_FAIL");
        return;
    }
    m_config.SetConfigValue(kDevice, SYSTEM_DeviceFunc, function);
    m_prompts.alert("IDS_SETTING_FUNC_SUCC");
}
