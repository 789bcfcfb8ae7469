#include "agent/core/windows/CKeyMapDlg.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/Utf8Text.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/sys/IWebBrowser.h"
#include "platform/sys/SystemLanguage.h"

using namespace tw::agent;
using Field = IKeyMapView::Field;

namespace {

// Key indexes are virtual keys.
constexpr std::uint16_t kKeyIndexes = 256;

// The manual in Korean is a setting ([Help] KeyMapManual of the user's settings); other languages have
// the language library's address.
constexpr wchar_t kManualSection[] = L"Help";
constexpr wchar_t kManualKey[] = L"KeyMapManual";
constexpr char kKoreanManual[] = "https://www.callowmere.example/tarnwick/manual/keymap/ko/";

std::string strokeText(std::uint16_t keyId, std::uint32_t mask) {
    return tw::Utf8FromWide(CParseKey::keyToText(keyId, mask));
}

std::string strokeText(const KeyStroke& stroke) {
    return strokeText(stroke.keyId, stroke.mask);
}

}  // namespace

CKeyMapDlg::CKeyMapDlg(const WindowHost& host, IKeyMap& keyMap, std::uint16_t dongle)
    : m_host(host), m_keyMap(keyMap), m_dongle(dongle) {}

CKeyMapDlg::~CKeyMapDlg() = default;

int CKeyMapDlg::DoModal() {
    m_view = m_host.views.createKeyMapView(*this);
    Open();
    const int result = m_view->runModal();
    m_view.reset();
    return result;
}

void CKeyMapDlg::Open() {
    if (const std::int32_t r = m_keyMap.Load(m_dongle); r < 0) m_host.ShowFailure(str::kKeyMapLoadFailed, r);

    KeyMapTexts texts;
    texts.caption = m_host.Text(str::kKeyMapCaption);
    texts.clientGroup = m_host.Text(str::kKeyMapClient);
    texts.sourceGroup = m_host.Text(str::kKeyMapSource);
    texts.replacementGroup = m_host.Text(str::kKeyMapReplacement);
    texts.number = m_host.Text(str::kKeyMapNumberColumn);
    texts.from = m_host.Text(str::kKeyMapFromColumn);
    texts.to = m_host.Text(str::kKeyMapToColumn);
    texts.add = m_host.Text(str::kAddButton);
    texts.remove = m_host.Text(str::kDeleteButton);
    texts.reset = m_host.Text(str::kResetButton);
    texts.registerMap = m_host.Text(str::kRegisterButton);
    texts.cancel = m_host.Text(str::kCancel);
    texts.help = m_host.Text(str::kHelpButton);
    m_view->setTexts(texts);
    CConfigMgr& config = m_host.context.config;
    m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_FontName)),
                          static_cast<int>(config.GetConfigValueDW(m_dongle, SYSTEM_FontSize)));

    std::vector<std::string> names;
    for (std::uint16_t slot = 1; slot <= kClientSlots; ++slot) {
        const std::wstring alias = config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Alias1, slot - 1));
        if (alias.empty()) continue;
        m_slots.push_back(slot);
        names.push_back(tw::Utf8FromWide(alias));
    }
    m_client = m_slots.empty() ? -1 : 0;
    m_view->setClients(names, m_client);
    ActivateClient();

    std::vector<std::string> fixed;
    for (const KeyStroke& stroke : kFixedReplacements) fixed.push_back(strokeText(stroke));
    m_view->setFixedList(fixed, 0);
    m_view->setReplacementFromList(false);
    m_view->setDeleteEnabled(false);
}

void CKeyMapDlg::ActivateClient() {
    if (m_client >= 0) m_keyMap.ActiveKeymapGrp(static_cast<std::uint16_t>(m_slots[m_client] - 1));
    RefreshList();
}

void CKeyMapDlg::RefreshList() {
    m_rowKeys.clear();
    m_selected.clear();
    std::vector<KeyMapRow> rows;
    for (std::uint16_t key = 0; key < kKeyIndexes; ++key) {
        if (!m_keyMap.IsValidKey(m_dongle, key)) continue;
        m_rowKeys.push_back(key);
        rows.push_back(
            {std::to_string(rows.size() + 1),
             strokeText(m_keyMap.GetMapKeyFrom(m_dongle, key), m_keyMap.GetMapMaskFrom(m_dongle, key)),
             strokeText(m_keyMap.GetMapKeyTo(m_dongle, key), m_keyMap.GetMapMaskTo(m_dongle, key))});
    }
    m_view->setRows(rows);
    m_view->setDeleteEnabled(false);
}

void CKeyMapDlg::SelectKey(std::uint16_t keyIndex) {
    for (std::size_t row = 0; row < m_rowKeys.size(); ++row) {
        if (m_rowKeys[row] == keyIndex) {
            m_view->selectRow(static_cast<int>(row));
            OnRowsSelected({static_cast<int>(row)});
            return;
        }
    }
}

void CKeyMapDlg::OnClientChosen(int index) {
    if (index < 0 || index >= static_cast<int>(m_slots.size())) return;
    m_client = index;
    ActivateClient();
}

std::optional<KeyStroke> CKeyMapDlg::Capture(tw::input::ScanCode key, std::uint32_t modifiers, Field field) {
    const KeyStrokeCapture capture = captureKeyStroke(key, modifiers, m_host.context.keyboard);
    switch (capture.kind) {
        case KeyStrokeCapture::Kind::Stroke:
            m_view->setFieldText(field, strokeText(capture.stroke));
            return capture.stroke;
        case KeyStrokeCapture::Kind::FocusNext:
        case KeyStrokeCapture::Kind::FocusPrevious:
            m_view->focusAfter(field, capture.kind == KeyStrokeCapture::Kind::FocusPrevious);
            break;
        case KeyStrokeCapture::Kind::Ignored:
            break;
    }
    return std::nullopt;
}

void CKeyMapDlg::OnSourceKey(tw::input::ScanCode key, std::uint32_t modifiers) {
    if (auto stroke = Capture(key, modifiers, Field::Source)) m_source = stroke;
}

void CKeyMapDlg::OnReplacementKey(tw::input::ScanCode key, std::uint32_t modifiers) {
    if (auto stroke = Capture(key, modifiers, Field::Replacement)) m_replacement = stroke;
}

void CKeyMapDlg::OnReplacementFocus() {
    m_replacement.reset();
    m_view->setFieldText(Field::Replacement, "");
}

void CKeyMapDlg::OnReplacementFromList(bool fromList) {
    m_fromList = fromList;
    m_view->setReplacementFromList(fromList);
}

void CKeyMapDlg::OnFixedChosen(int index) {
    if (index >= 0 && index < static_cast<int>(kFixedReplacements.size())) m_fixed = index;
}

void CKeyMapDlg::OnRowsSelected(const std::vector<int>& rows) {
    m_selected.clear();
    for (int row : rows) {
        if (row >= 0 && row < static_cast<int>(m_rowKeys.size())) m_selected.push_back(row);
    }
    m_view->setDeleteEnabled(!m_selected.empty());
    if (m_selected.empty()) return;
    // The last row chosen fills both fields, so Add with the same source asks before replacing it.
    const std::uint16_t key = m_rowKeys[m_selected.back()];
    const tw::input::IKeyboardModel& keyboard = m_host.context.keyboard;
    m_source = KeyStroke{m_keyMap.GetMapVKeyFrom(m_dongle, key), m_keyMap.GetMapKeyFrom(m_dongle, key),
                         m_keyMap.GetMapMaskFrom(m_dongle, key)};
    m_replacement =
        KeyStroke{keyboard.mapVirtualKey(m_keyMap.GetMapVKeyTo(m_dongle, key), tw::input::MapType::VscToVk),
                  m_keyMap.GetMapKeyTo(m_dongle, key), m_keyMap.GetMapMaskTo(m_dongle, key)};
    m_view->setFieldText(Field::Source, strokeText(*m_source));
    m_view->setFieldText(Field::Replacement, strokeText(*m_replacement));
}

void CKeyMapDlg::OnAdd() {
    if (!m_source) {
        m_host.Message(m_host.Text(str::kKeyMapNoSource), MessageBoxKind::Information);
        return;
    }
    const auto keyIndex = static_cast<std::uint16_t>(m_source->virtualKey);
    if (m_keyMap.IsValidKey(m_dongle, keyIndex)) {
        if (m_host.AskYesNo(str::kKeyMapAlreadyMapped)) {
            m_keyMap.RemoveMapInfo(m_dongle, keyIndex);
            RefreshList();
        }
        SelectKey(keyIndex);
        return;
    }
    const std::optional<KeyStroke> replacement =
        m_fromList ? std::optional<KeyStroke>(kFixedReplacements[m_fixed]) : m_replacement;
    if (!replacement) {
        m_view->focusAfter(Field::Source, false);
        return;
    }
    const auto scanCode = static_cast<std::uint16_t>(
        m_host.context.keyboard.mapVirtualKey(replacement->virtualKey, tw::input::MapType::VkToVsc));
    const auto group = static_cast<std::uint16_t>(m_client >= 0 ? m_slots[m_client] - 1 : 0);
    m_keyMap.SetKeyMapInfo(m_dongle, group, keyIndex, 1, static_cast<std::uint16_t>(m_source->mask), keyIndex,
                           m_source->keyId, static_cast<std::uint16_t>(replacement->mask), scanCode,
                           replacement->keyId);
    RefreshList();
    SelectKey(keyIndex);
}

void CKeyMapDlg::OnDelete() {
    for (int row : m_selected) m_keyMap.RemoveMapInfo(m_dongle, m_rowKeys[row]);
    RefreshList();
}

void CKeyMapDlg::OnReset() {
    m_keyMap.Clear(m_dongle);
    // The dongle's area is empty now; reading it back empties the map in memory too, so the list and a
    // later Register show and keep what the dongle holds.
    if (const std::int32_t r = m_keyMap.Load(m_dongle); r < 0) m_host.ShowFailure(str::kKeyMapLoadFailed, r);
    ActivateClient();
}

void CKeyMapDlg::OnRegister() {
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    const std::int32_t r = m_keyMap.Save(m_dongle);
    int result = IDCANCEL;
    if (r < 0) {
        m_host.ShowFailure(str::kKeyMapSaveFailed, r);
    } else {
        m_host.Message(m_host.Text(str::kKeyMapSaved), MessageBoxKind::Information);
        CConfigMgr& config = m_host.context.config;
        config.SetConfigValue(m_dongle, SYSTEM_KeyMapNum, static_cast<std::uint32_t>(m_rowKeys.size()));
        config.UpdateConfig(m_dongle, true);
        result = IDOK;
    }
    m_host.views.closeNotice();
    m_view->endModal(result);
}

void CKeyMapDlg::OnCancel() {
    m_view->endModal(IDCANCEL);
}

void CKeyMapDlg::OnHelp() {
    std::string address;
    if (m_host.context.systemLanguage == tw::sys::kLanguageKorean) {
        address = tw::Utf8FromWide(CAppSettings(CAppSettings::userFile()).Read(kManualSection, kManualKey));
        if (address.empty()) address = kKoreanManual;
    } else {
        address = m_host.Text(str::kKeyMapManual);
    }
    m_host.context.browser.open(address);
}
