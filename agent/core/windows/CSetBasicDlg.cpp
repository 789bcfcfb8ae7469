#include "agent/core/windows/CSetBasicDlg.h"

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/windows/CHotKeyDlg.h"
#include "agent/core/windows/SettingsStrings.h"
#include "lib/base/Utf8Text.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AutoStart.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/SystemServices.h"

using namespace tw::agent;

namespace {

constexpr std::uint32_t kOn = 1;
constexpr std::uint32_t kOff = 2;

std::uint32_t onOff(bool checked) {
    return checked ? kOn : kOff;
}

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

CSetBasicDlg::CSetBasicDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle)
    : m_host(host), m_view(view), m_dongle(dongle) {}

void CSetBasicDlg::Load() {
    CConfigMgr& config = m_host.context.config;
    m_led = config.GetConfigValueDW(m_dongle, SYSTEM_LEDOnOff) == kOn ? kOn : kOff;
    m_help = config.GetConfigValueDW(m_dongle, SYSTEM_HelpMsgOn) == kOn ? kOn : kOff;
    m_language = config.GetConfigValueDW(m_dongle, SYSTEM_Lang) == 1 ? 1 : 2;
    m_view.setChecked(SettingsPage::Basic, IDC_BASIC_LED, m_led == kOn);
    m_view.setChecked(SettingsPage::Basic, IDC_BASIC_HELP, m_help == kOn);
    m_view.setChecked(SettingsPage::Basic,
                      m_language == 1 ? IDC_BASIC_FIRST_LANGUAGE : IDC_BASIC_SECOND_LANGUAGE, true);
    m_view.setChecked(SettingsPage::Basic, IDC_BASIC_AUTOSTART, IsAutoStartRegistered());
    m_view.setText(SettingsPage::Basic, IDC_BASIC_HOTKEY,
                   tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, HOTKEY_Name)));
}

void CSetBasicDlg::OnChecked(int controlId, bool checked) {
    switch (controlId) {
        case IDC_BASIC_LED:
            m_led = onOff(checked);
            break;
        case IDC_BASIC_HELP:
            m_help = onOff(checked);
            break;
        case IDC_BASIC_FIRST_LANGUAGE:
        case IDC_BASIC_SECOND_LANGUAGE:
            if (checked) m_language = controlId == IDC_BASIC_FIRST_LANGUAGE ? 1 : 2;
            break;
        case IDC_BASIC_AUTOSTART:
            SetAutoStart(checked);
            break;
        default:
            break;
    }
}

void CSetBasicDlg::SetAutoStart(bool on) {
    CConfigMgr& config = m_host.context.config;
    const std::uint16_t dongle = m_dongle;
    auto setAutoPath = [&config, dongle](const std::wstring& path) {
        config.SetConfigValue(dongle, SYSTEM_AutoPath, path);
    };
    if (!on) {
        UnregisterAutoStart(setAutoPath);
        return;
    }
    // Started from the dongle's own disk, the program is installed into a folder of the user's choice
    // first: the disk is gone when the dongle is unplugged.
    std::filesystem::path folder = m_host.context.programFile.parent_path();
    bool install = false;
    const tw::sys::IRemovableDrives& drives =
        m_host.context.removableDrives ? *m_host.context.removableDrives : tw::sys::removableDrives();
    const auto disk = drives.findByLabel(kAppFolderName);
    if (disk && isInside(m_host.context.programFile, *disk)) {
        const auto chosen =
            m_view.askInstallFolder(tw::Utf8FromWide(config.GetConfigValueSZ(dongle, SYSTEM_AutoPath)));
        if (!chosen || chosen->empty()) {
            m_view.setChecked(SettingsPage::Basic, IDC_BASIC_AUTOSTART, false);
            return;
        }
        folder = *chosen;
        install = true;
    }
    const AutoStartSite site{setAutoPath, m_host.context.notice, m_host.context.language,
                             tw::sys::autoStart(), drives};
    if (!RegisterAutoStart(site, folder, install)) {
        m_view.setChecked(SettingsPage::Basic, IDC_BASIC_AUTOSTART, false);
        return;
    }
    m_host.Message(m_host.Text(str::kAutoStartSet), MessageBoxKind::Information);
    config.UpdateConfig(dongle, true);
}

void CSetBasicDlg::OnClicked(int controlId) {
    if (controlId != IDC_BASIC_HOTKEY_CHANGE) return;
    m_host.hookMgr.SetHotkeyEdit(true);
    if (CHotKeyDlg(m_host, m_dongle).DoModal() == IDOK) {
        m_view.setText(SettingsPage::Basic, IDC_BASIC_HOTKEY,
                       tw::Utf8FromWide(m_host.context.config.GetConfigValueSZ(m_dongle, HOTKEY_Name)));
    }
    m_host.hookMgr.SetHotkeyEdit(false);
}

bool CSetBasicDlg::Apply() {
    CConfigMgr& config = m_host.context.config;
    bool changed = false;
    if (m_led != config.GetConfigValueDW(m_dongle, SYSTEM_LEDOnOff)) {
        config.SetConfigValue(m_dongle, SYSTEM_LEDOnOff, m_led);
        m_host.Post(UM_LED_STATE);
        changed = true;
    }
    if (m_help != config.GetConfigValueDW(m_dongle, SYSTEM_HelpMsgOn)) {
        config.SetConfigValue(m_dongle, SYSTEM_HelpMsgOn, m_help);
        changed = true;
    }
    if (m_language != config.GetConfigValueDW(m_dongle, SYSTEM_Lang)) {
        config.SetConfigValue(m_dongle, SYSTEM_Lang, m_language);
        m_host.Message(m_host.Text(str::kLanguageChanged), MessageBoxKind::Information);
        changed = true;
    }
    return changed;
}
