#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "agent/core/windows/CSetBasicDlg.h"
#include "agent/core/windows/CSetExpertDlg.h"
#include "agent/core/windows/CSetInfoDlg.h"
#include "agent/core/windows/CSetInputDlg.h"
#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/WindowHost.h"
#include "platform/msg/MessageIds.h"

class IKeyMap;

// The settings window: the pages Basic, Expert, Input and Info of one dongle (the first; the list of
// dongles stays hidden), each keeping what the user changed until OK applies it in a fixed order. Close
// forgets what was not applied; the start with the session and the hotkey window take effect at once.
//
// Threads: the UI thread.
class CSettingDlg final : public ISettingEvents, public ISetExpertEvents {
  public:
    // Posted to the main window (for the open settings window) when a dongle was renamed.
    static constexpr std::uint32_t UM_REFRESH_DONGLES = tw::msg::WM_USER + 100;

    // `keyMap` may be null; `openUpdate` runs the update dialog for a dongle.
    CSettingDlg(const WindowHost& host, IKeyMap* keyMap,
                std::function<void(std::uint16_t dongle)> openUpdate);
    ~CSettingDlg() override;

    // IDOK after the changes were applied.
    int DoModal();
    // The dongle list filled again with the current names, keeping the selection.
    void RefreshDongles();
    std::uint16_t Dongle() const { return m_dongle; }

    void OnPage(SettingsPage page) override;
    void OnDongleChosen(int index) override;
    void OnChecked(SettingsPage page, int controlId, bool checked) override;
    void OnClicked(SettingsPage page, int controlId) override;
    void OnSliderReleased(int position) override;
    void OnLink() override;
    // OK and Close of the window (the Expert page has none of its own here).
    void OnOk() override;
    void OnCancel() override;
    // The Expert page's controls, for the page of the dongle bound now.
    void OnRename(std::string_view name) override;
    void OnFunction(std::uint32_t function) override;
    void OnRepair() override;
    void OnClientSetup() override;

  private:
    // The pages made for `dongle` and filled from its configuration.
    void Bind(std::uint16_t dongle);

    const WindowHost& m_host;
    IKeyMap* m_keyMap;
    std::function<void(std::uint16_t)> m_openUpdate;
    std::unique_ptr<ISettingView> m_view;
    std::uint16_t m_dongle = 0;
    std::unique_ptr<CSetBasicDlg> m_basic;
    std::unique_ptr<CSetExpertDlg> m_expert;
    std::unique_ptr<CSetInputDlg> m_input;
    std::unique_ptr<CSetInfoDlg> m_info;
};
