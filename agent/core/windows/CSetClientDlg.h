#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "agent/core/windows/ISetClientView.h"
#include "agent/core/windows/WindowHost.h"

// The client set-up window of one dongle: the names, selection hotkeys and special-key groups of its four
// client slots, and the unpairing of a client. While it is open the registered hotkeys stay quiet (the
// hook manager's hotkey-edit flag), so a hotkey field can take them. OK stores what changed: a changed
// group disconnects the client (it uses the group from its next connection), changed names or hotkeys
// are synchronised with the dongle's pairing list and the hotkeys registered again.
//
// Threads: the UI thread.
class CSetClientDlg final : public ISetClientEvents {
  public:
    // The dongle's address register takes a moment after a client is removed.
    static constexpr std::chrono::milliseconds kRemoveSettle{100};

    CSetClientDlg(const WindowHost& host, std::uint16_t dongle);
    ~CSetClientDlg() override;

    std::uint16_t Dongle() const { return m_dongle; }
    void Show();

    void OnHotkeyKey(int slot, tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnSpecialKeys() override;
    void OnUnpair(int slot) override;
    void OnOk() override;
    void OnCancel() override;

  private:
    // Fills the rows from the configuration; with `keepEdits`, a configured slot keeps the name and group
    // the user has in the window but not yet stored.
    void Refresh(bool keepEdits = false);
    std::wstring ShownHotkey(int slot) const;
    // Ends the window: the main window lets it go.
    void End();

    const WindowHost& m_host;
    const std::uint16_t m_dongle;
    std::unique_ptr<ISetClientView> m_view;
    std::array<bool, kClientSlots> m_configured{};
    // The hotkey texts captured since the window opened, empty where none.
    std::array<std::wstring, kClientSlots> m_captured;
};
