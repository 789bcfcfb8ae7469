#include "agent/core/windows/CSetInputDlg.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/windows/CKeyMapDlg.h"
#include "agent/core/windows/CSpecialKeyDlg.h"
#include "lib/keys/IKeyMap.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::agent;

CSetInputDlg::CSetInputDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle, IKeyMap* keyMap)
    : m_host(host), m_view(view), m_dongle(dongle), m_keyMap(keyMap) {}

void CSetInputDlg::Load() {
    CConfigMgr& config = m_host.context.config;
    m_slider = static_cast<int>(config.GetConfigValueDW(m_dongle, MOUSE_Sensitivity));
    m_loadedKeyMapUse = config.GetConfigValueDW(m_dongle, SYSTEM_KeyMapUse) == 1 ? 1 : 2;
    m_keyMapUse = m_loadedKeyMapUse;
    m_mask = 0;
    m_view.setSlider(m_slider);
    m_view.setChecked(SettingsPage::Input, IDC_INPUT_KEYMAP_USE, m_keyMapUse == 1);
    m_view.setEnabled(SettingsPage::Input, IDC_INPUT_KEYMAP, m_keyMapUse == 1);
}

void CSetInputDlg::OnChecked(int controlId, bool checked) {
    if (controlId != IDC_INPUT_KEYMAP_USE) return;
    m_keyMapUse = checked ? 1 : 2;
    if (m_keyMapUse != m_loadedKeyMapUse) {
        m_mask |= kKeyMapUseChanged;
    } else {
        m_mask &= ~kKeyMapUseChanged;
    }
    m_view.setEnabled(SettingsPage::Input, IDC_INPUT_KEYMAP, checked);
}

void CSetInputDlg::OnSliderReleased(int position) {
    if (position == m_slider) return;
    m_slider = position;
    m_mask = (m_mask & ~kSensitivityBits) | (static_cast<std::uint32_t>(position) & kSensitivityBits);
}

void CSetInputDlg::OnClicked(int controlId) {
    switch (controlId) {
        case IDC_INPUT_DEFAULT:
            m_view.setSlider(kDefaultSensitivity);
            m_slider = kDefaultSensitivity;
            m_mask = (m_mask & ~kSensitivityBits) | kDefaultSensitivity;
            break;
        case IDC_INPUT_KEYMAP:
            if (m_keyMap) {
                CKeyMapDlg(m_host, *m_keyMap, m_dongle).DoModal();
            } else {
                m_host.ShowFailure(str::kKeyMapLoadFailed, IKeyMap::kErrFailed);
            }
            break;
        case IDC_INPUT_SPECIAL_KEYS:
            CSpecialKeyDlg(m_host, m_dongle).DoModal();
            break;
        default:
            break;
    }
}

void CSetInputDlg::Apply() {
    CConfigMgr& config = m_host.context.config;
    if (const std::uint32_t sensitivity = m_mask & kSensitivityBits; sensitivity != 0) {
        config.SetConfigValue(m_dongle, MOUSE_Sensitivity, sensitivity);
        config.UpdateConfig(m_dongle, true);
    }
    if (m_mask & kKeyMapUseChanged) {
        config.SetConfigValue(m_dongle, SYSTEM_KeyMapUse, m_keyMapUse);
        config.UpdateConfig(m_dongle, true);
    }
}
