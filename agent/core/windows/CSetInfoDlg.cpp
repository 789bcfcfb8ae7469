#include "agent/core/windows/CSetInfoDlg.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IWebBrowser.h"

using namespace tw::agent;

CSetInfoDlg::CSetInfoDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle,
                         std::function<void(std::uint16_t)> openUpdate)
    : m_host(host), m_view(view), m_dongle(dongle), m_openUpdate(std::move(openUpdate)) {}

void CSetInfoDlg::Load() {
    CConfigMgr& config = m_host.context.config;
    m_view.setText(SettingsPage::Info, IDC_INFO_NAME,
                   tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_DeviceName)));
    m_view.setText(SettingsPage::Info, IDC_INFO_ADDRESS,
                   tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_DeviceMac)));
    m_view.setText(SettingsPage::Info, IDC_INFO_VERSION,
                   "Ver " + tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_Version)));
}

void CSetInfoDlg::OnClicked(int controlId) {
    if (controlId != IDC_INFO_UPDATE) return;
    // The update rewrites one dongle; with more attached, which one would be unclear.
    if (m_host.context.trans.Device_Count() > 1) {
        m_host.Message(m_host.Text(str::kOneDongleForUpdate), MessageBoxKind::Information);
        return;
    }
    if (m_openUpdate) m_openUpdate(m_dongle);
}

void CSetInfoDlg::OnLink() {
    m_host.context.browser.open(m_host.Text(str::kSupportPage));
}
