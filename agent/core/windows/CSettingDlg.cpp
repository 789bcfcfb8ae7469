#include "agent/core/windows/CSettingDlg.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::agent;

namespace {

constexpr std::uint32_t kPageNames[] = {str::kBasicPage, str::kExpertPage, str::kInputPage, str::kInfoPage};

}  // namespace

CSettingDlg::CSettingDlg(const WindowHost& host, IKeyMap* keyMap,
                         std::function<void(std::uint16_t)> openUpdate)
    : m_host(host), m_keyMap(keyMap), m_openUpdate(std::move(openUpdate)) {}

CSettingDlg::~CSettingDlg() = default;

int CSettingDlg::DoModal() {
    m_view = m_host.views.createSettingView(*this, *this);
    SettingTexts texts;
    texts.caption = m_host.Text(str::kSettingsCaption);
    for (std::size_t p = 0; p < texts.pages.size(); ++p) texts.pages[p] = m_host.Text(kPageNames[p]);
    texts.ok = m_host.Text(str::kOk);
    texts.close = m_host.Text(str::kClose);
    texts.led = m_host.Text(str::kLedBox);
    texts.help = m_host.Text(str::kHelpBox);
    texts.languageCaption = m_host.Text(str::kLanguageCaption);
    texts.firstLanguage = m_host.Text(str::kJapanese);
    texts.secondLanguage = m_host.Text(str::kEnglish);
    texts.autoStart = m_host.Text(str::kAutoStartBox);
    texts.hotkeyCaption = m_host.Text(str::kHotkeyOnPage);
    texts.change = m_host.Text(str::kChangeButton);
    texts.keyMapCaption = m_host.Text(str::kKeyMapCaptionOnPage);
    texts.keyMapUse = m_host.Text(str::kKeyMapUseBox);
    texts.specialKeysCaption = m_host.Text(str::kSpecialKeysOnPage);
    texts.set = m_host.Text(str::kSetButton);
    texts.sensitivityCaption = m_host.Text(str::kSensitivityCaption);
    texts.defaultValue = m_host.Text(str::kDefaultButton);
    texts.nameCaption = m_host.Text(str::kDeviceNameCaptionOnPage);
    texts.addressCaption = m_host.Text(str::kAddressCaption);
    texts.versionCaption = m_host.Text(str::kVersionCaption);
    texts.update = m_host.Text(str::kUpdateCheckButton);
    texts.link = m_host.Text(str::kSupportLink);
    m_view->setTexts(texts);
    CConfigMgr& config = m_host.context.config;
    m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(0, SYSTEM_FontName)),
                          static_cast<int>(config.GetConfigValueDW(0, SYSTEM_FontSize)));
    RefreshDongles();
    Bind(0);
    OnPage(SettingsPage::Basic);
    const int result = m_view->runModal();
    m_view.reset();
    return result;
}

void CSettingDlg::RefreshDongles() {
    if (!m_view) return;
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < m_host.context.trans.Device_Count() && i < CHookMgr::kMaxDongles; ++i) {
        names.push_back(tw::Utf8FromWide(m_host.context.config.GetConfigValueSZ(i, SYSTEM_DeviceName)));
    }
    m_view->setDongles(names,
                       names.empty() ? -1 : std::min<int>(m_dongle, static_cast<int>(names.size()) - 1));
}

void CSettingDlg::Bind(std::uint16_t dongle) {
    m_dongle = dongle;
    m_basic = std::make_unique<CSetBasicDlg>(m_host, *m_view, dongle);
    m_expert = std::make_unique<CSetExpertDlg>(m_host, dongle, [this] { m_host.Post(UM_REFRESH_DONGLES); });
    m_input = std::make_unique<CSetInputDlg>(m_host, *m_view, dongle, m_keyMap);
    m_info = std::make_unique<CSetInfoDlg>(m_host, *m_view, dongle, m_openUpdate);
    m_basic->Load();
    m_expert->Load(m_view->expertPage());
    m_input->Load();
    m_info->Load();
}

void CSettingDlg::OnPage(SettingsPage page) {
    m_view->showPage(page, "- " + m_host.Text(kPageNames[static_cast<int>(page)]));
}

void CSettingDlg::OnDongleChosen(int index) {
    if (index >= 0 && index < m_host.context.trans.Device_Count()) Bind(static_cast<std::uint16_t>(index));
}

void CSettingDlg::OnChecked(SettingsPage page, int controlId, bool checked) {
    if (page == SettingsPage::Basic) m_basic->OnChecked(controlId, checked);
    if (page == SettingsPage::Input) m_input->OnChecked(controlId, checked);
}

void CSettingDlg::OnClicked(SettingsPage page, int controlId) {
    if (page == SettingsPage::Basic) m_basic->OnClicked(controlId);
    if (page == SettingsPage::Input) m_input->OnClicked(controlId);
    if (page == SettingsPage::Info) m_info->OnClicked(controlId);
}

void CSettingDlg::OnSliderReleased(int position) {
    m_input->OnSliderReleased(position);
}

void CSettingDlg::OnLink() {
    m_info->OnLink();
}

void CSettingDlg::OnOk() {
    if (m_host.context.trans.Device_Count() == 0) {
        m_host.Message(m_host.Text(str::kNoDongle), MessageBoxKind::Information);
        m_view->endModal(IDCANCEL);
        return;
    }
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    const bool changed = m_basic->Apply();
    m_input->Apply();
    m_expert->ApplyDeviceFunction();
    if (changed) m_host.context.config.UpdateConfig(m_dongle, true);
    m_host.views.closeNotice();
    m_view->endModal(IDOK);
}

void CSettingDlg::OnCancel() {
    m_view->endModal(IDCANCEL);
}

void CSettingDlg::OnRename(std::string_view name) {
    m_expert->OnRename(name);
}

void CSettingDlg::OnFunction(std::uint32_t function) {
    m_expert->OnFunction(function);
}

void CSettingDlg::OnRepair() {
    m_expert->OnRepair();
}

void CSettingDlg::OnClientSetup() {
    m_expert->OnClientSetup();
}
