#include "agent/core/windows/CSpecialKeyDlg.h"

#include "agent/core/windows/CSpckeyList.h"
#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/Utf8Text.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::agent;

CSpecialKeyDlg::CSpecialKeyDlg(const WindowHost& host, std::uint16_t device)
    : m_host(host), m_device(device), m_groups(host.context.config, device) {}

CSpecialKeyDlg::~CSpecialKeyDlg() {
    if (m_helpTimer != 0) m_host.timers.Kill(m_helpTimer);
}

bool CSpecialKeyDlg::DoModal() {
    m_view = m_host.views.createSpecialKeyView(*this);
    SpecialKeyViewTexts texts;
    texts.caption = m_host.Text(str::kGroupEditorCaption);
    texts.nameHeader = m_host.Text(str::kGroupNameHeader);
    texts.clearItem = m_host.Text(str::kClearSpecialKey);
    for (int p = 0; p < tw::keys::kSpecialKeyPresets; ++p)
        texts.presetItems[p] = FormatLangText(m_host.Text(str::kPresetItem), {std::to_string(p)});
    texts.presetItems[tw::keys::kSpecialKeyPresetFile] = m_host.Text(str::kPresetFileItem);
    texts.ok = m_host.Text(str::kOk);
    texts.cancel = m_host.Text(str::kCancel);
    m_view->setTexts(texts);
    CConfigMgr& config = m_host.context.config;
    m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(m_device, SYSTEM_FontName)),
                          static_cast<int>(config.GetConfigValueDW(m_device, SYSTEM_FontSize)));
    m_groups.Load();
    const tw::keys::SpecialKeyGroupNames names = m_groups.names();
    for (int row = 0; row < kSpecialGroups; ++row) {
        m_view->setRowName(row, tw::Utf8FromWide(names[row]));
        RefreshRow(row);
    }
    m_helpTimer = m_host.timers.Start(kHelpDelay, [this] {
        m_helpTimer = 0;
        m_view->showListBalloon(m_host.Text(str::kGroupEditorHelp));
    });
    const int result = m_view->runModal();
    if (m_helpTimer != 0) m_host.timers.Kill(m_helpTimer);
    m_helpTimer = 0;
    m_view.reset();
    return result == IDOK;
}

int CSpecialKeyDlg::FunctionKeyOf(int column) {
    const int key = column - kFirstKeyColumn;
    return key >= 0 && key < tw::keys::kFunctionKeys ? key : -1;
}

void CSpecialKeyDlg::RefreshRow(int row) {
    std::array<SpecialKeyCell, tw::keys::kFunctionKeys> cells;
    const std::uint32_t function = m_groups.deviceFunction();
    for (int f = 0; f < tw::keys::kFunctionKeys; ++f) {
        const std::uint8_t code = m_groups.key(row, f);
        cells[f] = {tw::keys::specialKeyCellText(code),
                    std::string(tw::keys::specialKeyName(code, function))};
    }
    m_view->setCells(row, cells);
}

void CSpecialKeyDlg::OnCellDoubleClick(int row, int column) {
    const int key = FunctionKeyOf(column);
    if (!IsRow(row) || key < 0) return;
    CSpckeyList picker(m_host, m_groups.deviceFunction(), m_groups.key(row, key));
    if (const auto code = picker.DoModal()) {
        m_groups.setKey(row, key, *code);
        RefreshRow(row);
    }
}

void CSpecialKeyDlg::OnCellClear(int row, int column) {
    const int key = FunctionKeyOf(column);
    if (!IsRow(row) || key < 0) return;
    m_groups.setKey(row, key, tw::keys::kNoSpecialKey);
    RefreshRow(row);
}

void CSpecialKeyDlg::OnPreset(int row, int preset) {
    if (m_inPreset || !IsRow(row)) return;
    m_inPreset = true;
    std::optional<tw::keys::SpecialKeyRow> keys;
    if (preset == tw::keys::kSpecialKeyPresetFile) {
        if (const auto file = m_view->choosePresetFile(tw::keys::kPresetFileFilter)) {
            const tw::keys::PresetFile read =
                tw::keys::readSpecialKeyPresetFile(std::filesystem::u8path(*file));
            if (read.status == tw::keys::PresetFile::Status::NotPreset) {
                m_host.Message(m_host.Text(str::kNotPresetFile), MessageBoxKind::Warning);
            } else if (read.status == tw::keys::PresetFile::Status::Loaded) {
                keys = read.keys;
            }
        }
    } else {
        keys = tw::keys::parseSpecialKeyPreset(tw::keys::specialKeyPresetText(preset));
    }
    if (keys) {
        m_groups.setRow(row, *keys);
        RefreshRow(row);
    }
    m_inPreset = false;
}

void CSpecialKeyDlg::OnOk() {
    if (!m_host.AskYesNo(str::kSaveSpecialKeys)) return;
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    tw::keys::SpecialKeyGroupNames names;
    for (int row = 0; row < kSpecialGroups; ++row) names[row] = tw::WideFromUtf8(m_view->rowName(row));
    const std::int32_t saved = m_groups.Save(names);
    m_host.views.closeNotice();
    if (saved != 0) {
        // The groups stay in the editor, so the user can try again or give up.
        m_host.ShowFailure(str::kSaveFailed, saved);
        return;
    }
    m_view->endModal(IDOK);
}

void CSpecialKeyDlg::OnCancel() {
    m_view->endModal(IDCANCEL);
}
