#include "agent/core/windows/CSetClientDlg.h"

#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/windows/CSpecialKeyDlg.h"
#include "agent/core/hotkeys/HotkeyCapture.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/RepeatedHotkey.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IClock.h"

using namespace tw::agent;

CSetClientDlg::CSetClientDlg(const WindowHost& host, std::uint16_t dongle) : m_host(host), m_dongle(dongle) {}

CSetClientDlg::~CSetClientDlg() {
    if (m_view) m_view->close();
    m_host.hookMgr.SetHotkeyEdit(false);
}

void CSetClientDlg::Show() {
    if (!m_view) {
        m_host.hookMgr.SetHotkeyEdit(true);
        m_view = m_host.views.createSetClientView(*this);
        m_view->setTexts({m_host.Text(str::kClientSetupCaption), m_host.Text(str::kDeviceNameCaption),
                          m_host.Text(str::kHotkeyCaption), m_host.Text(str::kSpecialKeysCaption),
                          m_host.Text(str::kUnpairCaption), m_host.Text(str::kUnpairButton),
                          m_host.Text(str::kSpecialKeySettingsButton), m_host.Text(str::kOk),
                          m_host.Text(str::kCancel)});
        CConfigMgr& config = m_host.context.config;
        m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, SYSTEM_FontName)),
                              static_cast<int>(config.GetConfigValueDW(m_dongle, SYSTEM_FontSize)));
        Refresh();
    }
    m_view->show();
}

void CSetClientDlg::Refresh(bool keepEdits) {
    CConfigMgr& config = m_host.context.config;
    std::array<std::string, kSpecialGroups> groupNames;
    for (int g = 0; g < kSpecialGroups; ++g)
        groupNames[g] = tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, configKey(SPECIAL_GroupName1, g)));
    for (int slot = 0; slot < kClientSlots; ++slot) {
        ClientSlotView view;
        const std::wstring hotkey = config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Client1, slot));
        m_configured[slot] = !hotkey.empty();
        view.configured = m_configured[slot];
        view.groupNames = groupNames;
        if (view.configured) {
            view.name =
                keepEdits
                    ? m_view->slotName(slot)
                    : tw::Utf8FromWide(config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Alias1, slot)));
            view.hotkey = tw::Utf8FromWide(m_captured[slot].empty() ? hotkey : m_captured[slot]);
            view.group = keepEdits ? m_view->slotGroup(slot)
                                   : static_cast<int>(config.GetConfigValueDW(
                                         m_dongle, configKey(HOTKEY_SpcKeyGroup1, slot)));
        }
        m_view->setSlot(slot, view);
    }
}

std::wstring CSetClientDlg::ShownHotkey(int slot) const {
    if (!m_configured[slot]) return {};
    if (!m_captured[slot].empty()) return m_captured[slot];
    return m_host.context.config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Client1, slot));
}

void CSetClientDlg::OnHotkeyKey(int slot, tw::input::ScanCode key, std::uint32_t modifiers) {
    if (slot < 0 || slot >= kClientSlots || !m_configured[slot]) return;
    const HotkeyCapture capture = captureHotkey(key, modifiers, m_host.context.keyboard);
    switch (capture.kind) {
        case HotkeyCapture::Kind::Text:
            m_captured[slot] = capture.text;
            m_view->setHotkeyText(slot, tw::Utf8FromWide(capture.text));
            break;
        case HotkeyCapture::Kind::FocusNext:
        case HotkeyCapture::Kind::FocusPrevious:
            m_view->moveFocus(capture.kind == HotkeyCapture::Kind::FocusNext);
            break;
        case HotkeyCapture::Kind::Ignored:
            break;
    }
}

void CSetClientDlg::OnSpecialKeys() {
    CSpecialKeyDlg editor(m_host, m_dongle);
    // Group names may have changed; what the user typed or chose meanwhile is not saved yet and stays.
    if (editor.DoModal()) Refresh(true);
}

void CSetClientDlg::OnOk() {
    CConfigMgr& config = m_host.context.config;
    std::array<std::wstring, 6> hotkeys = {config.GetConfigValueSZ(m_dongle, HOTKEY_Name),
                                           config.GetConfigValueSZ(m_dongle, HOTKEY_DisConn)};
    for (int slot = 0; slot < kClientSlots; ++slot) hotkeys[2 + slot] = ShownHotkey(slot);
    if (const auto duplicate = firstRepeatedHotkey(hotkeys)) {
        m_host.Message(FormatLangText(m_host.Text(str::kHotkeyInUse), {tw::Utf8FromWide(*duplicate)}),
                       MessageBoxKind::Warning);
        return;
    }
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    bool hotkeysChanged = false;
    bool namesChanged = false;
    bool groupsChanged = false;
    for (int slot = 0; slot < kClientSlots; ++slot) {
        if (!m_captured[slot].empty()) {
            config.SetConfigValue(m_dongle, configKey(HOTKEY_Client1, slot), m_captured[slot]);
            hotkeysChanged = true;
        }
        if (!m_configured[slot]) continue;
        const std::wstring name = tw::WideFromUtf8(m_view->slotName(slot));
        if (name != config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Alias1, slot))) {
            config.SetConfigValue(m_dongle, configKey(HOTKEY_Alias1, slot), name);
            namesChanged = true;
        }
        const int group = m_view->slotGroup(slot);
        if (group >= 0 && static_cast<std::uint32_t>(group) !=
                              config.GetConfigValueDW(m_dongle, configKey(HOTKEY_SpcKeyGroup1, slot))) {
            config.SetConfigValue(m_dongle, configKey(HOTKEY_SpcKeyGroup1, slot),
                                  static_cast<std::uint32_t>(group));
            groupsChanged = true;
        }
    }
    // The client takes its new group when it connects again.
    if (groupsChanged) m_host.context.trans.Device_CommDisc(m_dongle);
    if (namesChanged || hotkeysChanged) {
        if (hotkeysChanged && m_host.hookMgr.HotkeySet() != nullptr)
            m_host.hookMgr.HotkeySet()->RegisterAll();
        m_host.hookMgr.SyncPairingInfo(m_dongle);
    }
    if (groupsChanged || namesChanged || hotkeysChanged) m_host.context.config.UpdateConfig(m_dongle, true);
    m_host.views.closeNotice();
    End();
}

void CSetClientDlg::OnCancel() {
    End();
}

void CSetClientDlg::OnUnpair(int slot) {
    if (slot < 0 || slot >= kClientSlots || !m_configured[slot]) return;
    CHIDTrans& trans = m_host.context.trans;
    if (trans.Device_Count() == 0) {
        m_host.Message(m_host.Text(str::kNoDongle), MessageBoxKind::Information);
        return;
    }
    if (!m_host.AskYesNo(str::kUnpairQuestion)) return;
    trans.Device_CommDisc(m_dongle);
    m_host.views.showNotice(m_host.Text(str::kApplying), 0);
    CConfigMgr& config = m_host.context.config;
    BDAddr address{};
    CConfigMgr::convertMac2Byte(config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_BDAddr1, slot)), address);
    const std::int32_t removed = trans.Device_RmBDAddr(m_dongle, &address);
    if (removed < 0) {
        m_host.views.closeNotice();
        m_host.ShowFailure(str::kUnpairFailed, removed);
        return;
    }
    m_host.context.clock.sleepFor(kRemoveSettle);
    // The sync empties the slot, or moves a later client (with its group) into it.
    m_host.hookMgr.SyncPairingInfo(m_dongle);
    if (config.GetConfigValueSZ(m_dongle, configKey(HOTKEY_Client1, slot)).empty())
        config.SetConfigValue(m_dongle, configKey(HOTKEY_SpcKeyGroup1, slot), 0u);
    config.UpdateConfig(m_dongle, true);
    m_captured = {};
    Refresh();
    m_host.views.closeNotice();
}

void CSetClientDlg::End() {
    m_host.hookMgr.SetHotkeyEdit(false);
    m_host.Post(UM_CLIENT_SETUP, 0, m_dongle);
}
