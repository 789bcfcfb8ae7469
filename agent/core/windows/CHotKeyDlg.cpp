#include "agent/core/windows/CHotKeyDlg.h"

#include <array>

#include "agent/core/connection/CHookMgr.h"
#include "agent/core/hotkeys/HotkeyCapture.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/Utf8Text.h"
#include "lib/keys/RepeatedHotkey.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::agent;
using Field = IHotKeyView::Field;

CHotKeyDlg::CHotKeyDlg(const WindowHost& host, std::uint16_t dongle) : m_host(host), m_dongle(dongle) {}

CHotKeyDlg::~CHotKeyDlg() = default;

int CHotKeyDlg::DoModal() {
    m_view = m_host.views.createHotKeyView(*this);
    HotKeyTexts texts;
    texts.caption = m_host.Text(str::kHotkeyWindowCaption);
    texts.hotkeyCaption = m_host.Text(str::kHotkeyWindowCaption);
    texts.disconnectUse = m_host.Text(str::kDisconnectBox);
    texts.change = m_host.Text(str::kChangeButton);
    texts.cancel = m_host.Text(str::kCancel);
    m_view->setTexts(texts);
    CConfigMgr& config = m_host.context.config;
    m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_FontName)),
                          static_cast<int>(config.GetConfigValueDW(m_dongle, SYSTEM_FontSize)));
    m_name = config.GetConfigValueSZ(m_dongle, HOTKEY_Name);
    m_disconnectUse = config.GetConfigValueDW(m_dongle, HOTKEY_DiscUse) != 0;
    m_disconnect = config.GetConfigValueSZ(m_dongle, HOTKEY_DisConn);
    m_view->setFieldText(Field::Name, tw::Utf8FromWide(m_name));
    m_view->setDisconnectUse(m_disconnectUse);
    m_view->setFieldText(Field::Disconnect, tw::Utf8FromWide(m_disconnect));
    m_view->setDisconnectEnabled(m_disconnectUse);
    m_host.hookMgr.SetHotkeyEdit(true);
    const int result = m_view->runModal();
    m_view.reset();
    return result;
}

void CHotKeyDlg::Capture(tw::input::ScanCode key, std::uint32_t modifiers, Field field, std::wstring& text) {
    const HotkeyCapture capture = captureHotkey(key, modifiers, m_host.context.keyboard);
    switch (capture.kind) {
        case HotkeyCapture::Kind::Text:
            text = capture.text;
            m_view->setFieldText(field, tw::Utf8FromWide(text));
            break;
        case HotkeyCapture::Kind::FocusNext:
        case HotkeyCapture::Kind::FocusPrevious:
            m_view->focusAfter(field, capture.kind == HotkeyCapture::Kind::FocusPrevious);
            break;
        case HotkeyCapture::Kind::Ignored:
            break;
    }
}

void CHotKeyDlg::OnNameKey(tw::input::ScanCode key, std::uint32_t modifiers) {
    Capture(key, modifiers, Field::Name, m_name);
}

void CHotKeyDlg::OnDisconnectKey(tw::input::ScanCode key, std::uint32_t modifiers) {
    if (m_disconnectUse) Capture(key, modifiers, Field::Disconnect, m_disconnect);
}

void CHotKeyDlg::OnDisconnectUse(bool checked) {
    m_disconnectUse = checked;
    if (!checked) {
        m_disconnect.clear();
        m_view->setFieldText(Field::Disconnect, "");
    }
    m_view->setDisconnectEnabled(checked);
}

void CHotKeyDlg::OnOk() {
    CConfigMgr& config = m_host.context.config;
    const std::wstring storedName = config.GetConfigValueSZ(m_dongle, HOTKEY_Name);
    std::array<std::wstring, 2 + kClientSlots> hotkeys{m_name.empty() ? storedName : m_name, m_disconnect};
    for (int slot = 0; slot < kClientSlots; ++slot) {
        hotkeys[2 + slot] = config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Client1, slot));
    }
    if (const auto duplicate = firstRepeatedHotkey(hotkeys)) {
        m_host.Message(FormatLangText(m_host.Text(str::kHotkeyInUse), {tw::Utf8FromWide(*duplicate)}),
                       MessageBoxKind::Warning);
        return;
    }
    bool stored = false;
    if (!m_name.empty()) {
        config.SetConfigValue(m_dongle, HOTKEY_Name, m_name);
        stored = true;
    }
    if (m_disconnectUse != (config.GetConfigValueDW(m_dongle, HOTKEY_DiscUse) != 0)) {
        config.SetConfigValue(m_dongle, HOTKEY_DiscUse, m_disconnectUse ? 1u : 0u);
        stored = true;
    }
    if (!m_disconnectUse) {
        config.SetConfigValue(m_dongle, HOTKEY_DisConn, std::wstring_view());
        stored = true;
    } else if (m_disconnect != config.GetConfigValueSZ(m_dongle, HOTKEY_DisConn)) {
        config.SetConfigValue(m_dongle, HOTKEY_DisConn, m_disconnect);
        stored = true;
    }
    if (stored) {
        if (IHotkeySet* hotkeys = m_host.hookMgr.HotkeySet()) hotkeys->RegisterAll();
        config.UpdateConfig(m_dongle, true);
    }
    m_view->endModal(IDOK);
}

void CHotKeyDlg::OnCancel() {
    m_view->endModal(IDCANCEL);
}
