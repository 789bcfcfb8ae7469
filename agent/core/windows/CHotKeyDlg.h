#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "agent/core/windows/IHotKeyView.h"
#include "agent/core/windows/WindowHost.h"

// The hotkey window of one dongle: the hotkey that gives the input back to the PC (HOTKEY Name) and the
// disconnect hotkey (DiscUse, DisConn). OK refuses a hotkey that another of the dongle's hotkeys already
// is; what it stores takes effect at once, with the hotkeys registered again.
//
// Threads: the UI thread.
class CHotKeyDlg final : public IHotKeyEvents {
  public:
    CHotKeyDlg(const WindowHost& host, std::uint16_t dongle);
    ~CHotKeyDlg() override;

    // IDOK once the values are stored. The hotkey-edit flag it sets is the caller's to clear.
    int DoModal();

    void OnNameKey(tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnDisconnectKey(tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnDisconnectUse(bool checked) override;
    void OnOk() override;
    void OnCancel() override;

  private:
    void Capture(tw::input::ScanCode key, std::uint32_t modifiers, IHotKeyView::Field field,
                 std::wstring& text);

    const WindowHost& m_host;
    const std::uint16_t m_dongle;
    std::unique_ptr<IHotKeyView> m_view;
    std::wstring m_name;
    std::wstring m_disconnect;
    bool m_disconnectUse = false;
};
