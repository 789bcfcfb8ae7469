#include "agent/core/windows/CSetExpertDlg.h"

#include <system_error>
#include <thread>

#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/Utf8Text.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::agent;

namespace {

constexpr std::uint32_t kFunctionTexts[] = {str::kFunctionCombo, str::kFunctionComboOldIos,
                                            str::kFunctionKeyboard, str::kFunctionMouse};

// The name's UTF-8 bytes that the module's name field holds: at most its size, and whole characters.
std::string moduleName(std::string_view name) {
    std::size_t size = std::min<std::size_t>(name.size(), CTkAccMem::kMaxNameLength);
    if (size < name.size()) {
        while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
    }
    return std::string(name.substr(0, size));
}

}  // namespace

CSetExpertDlg::CSetExpertDlg(const WindowHost& host, std::uint16_t dongle, std::function<void()> renamed)
    : m_host(host), m_dongle(dongle), m_renamed(std::move(renamed)) {}

CSetExpertDlg::~CSetExpertDlg() = default;

void CSetExpertDlg::Load(ISetExpertPage& view) {
    SetExpertTexts texts;
    texts.caption = m_host.Text(str::kExpertPage);
    texts.nameCaption =
        FormatLangText(m_host.Text(str::kBluetoothNameCaption), {m_host.Text(str::kAppTitle)});
    texts.functionCaption = m_host.Text(str::kDeviceFunctionCaption);
    for (std::size_t f = 0; f < texts.functions.size(); ++f)
        texts.functions[f] = m_host.Text(kFunctionTexts[f]);
    texts.rename = m_host.Text(str::kRenameButton);
    texts.repair = m_host.Text(str::kRepairButton);
    texts.clients = m_host.Text(str::kClientSetupButton);
    texts.ok = m_host.Text(str::kOk);
    texts.close = m_host.Text(str::kClose);
    view.setTexts(texts);
    CConfigMgr& config = m_host.context.config;
    view.setFunction(config.GetConfigValueDW(m_dongle, SYSTEM_DeviceFunc));
    view.setName(tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_DeviceName)));
    m_pending = 0;
}

int CSetExpertDlg::DoModal() {
    m_window = m_host.views.createSetExpertView(*this);
    Load(*m_window);
    const int result = m_window->runModal();
    m_window.reset();
    return result;
}

void CSetExpertDlg::OnRename(std::string_view name) {
    if (!m_host.AskYesNo(str::kRenameQuestion)) return;
    if (name.empty()) {
        m_host.Message(m_host.Text(str::kEmptyName), MessageBoxKind::Warning);
        return;
    }
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    const std::string bytes = moduleName(name);
    const std::int32_t r =
        m_host.context.bcm.ChangeDeviceName(m_dongle, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<std::uint32_t>(bytes.size()));
    if (r == 0) {
        CConfigMgr& config = m_host.context.config;
        config.SetConfigValue(m_dongle, SYSTEM_DeviceName, tw::WideFromUtf8(bytes));
        config.UpdateConfig(m_dongle, true);
        if (m_renamed) m_renamed();
        m_host.Message(m_host.Text(str::kRenamed), MessageBoxKind::Information);
    } else {
        m_host.Message(m_host.Text(str::kRenameFailed), MessageBoxKind::Error);
    }
    m_host.views.closeNotice();
}

void CSetExpertDlg::OnFunction(std::uint32_t function) {
    if (function >= 1 && function <= 4) m_pending = function;
}

void CSetExpertDlg::OnRepair() {
    if (!m_host.AskYesNo(str::kRepairQuestion)) return;
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    ChangeDeviceFunction(m_host.context.config.GetConfigValueDW(m_dongle, SYSTEM_DeviceFunc));
    m_host.views.closeNotice();
}

void CSetExpertDlg::ApplyDeviceFunction() {
    if (m_pending == 0 || m_pending == m_host.context.config.GetConfigValueDW(m_dongle, SYSTEM_DeviceFunc))
        return;
    if (!m_host.AskYesNo(str::kDeviceFunctionQuestion)) return;
    ChangeDeviceFunction(m_pending);
}

void CSetExpertDlg::ChangeDeviceFunction(std::uint32_t function) {
    if (m_changing) return;
    m_changing = true;
    std::int32_t result = 0;
    try {
        std::thread change(
            [&] { result = m_host.context.bcm.ChangeROMProc(m_dongle, static_cast<DEVFUNC>(function), {}); });
        change.join();
    } catch (const std::system_error&) {
        m_changing = false;
        m_host.Message("Failed to create thread for changing rom module!", MessageBoxKind::Error);
        return;
    }
    m_changing = false;
    m_host.Post(UM_CONN_STATE, m_dongle, 0);
    if (result != 0) {
        m_host.ShowFailure(str::kDeviceFunctionFailed, result);
        return;
    }
    m_host.Message(m_host.Text(str::kDeviceFunctionChanged), MessageBoxKind::Information);
}

void CSetExpertDlg::OnClientSetup() {
    m_host.Post(UM_CLIENT_SETUP, 1, m_dongle);
}

void CSetExpertDlg::OnOk() {
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    ApplyDeviceFunction();
    m_host.views.closeNotice();
    if (m_window) m_window->endModal(IDOK);
}

void CSetExpertDlg::OnCancel() {
    if (m_window) m_window->endModal(IDCANCEL);
}
