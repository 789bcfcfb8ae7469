#pragma once

#include <cstdint>
#include <functional>

#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/WindowHost.h"

// The Info page of one dongle's settings: its name, address and recorded version, the update check and
// the support link.
//
// Threads: the UI thread.
class CSetInfoDlg {
  public:
    // `openUpdate` runs the update dialog for the dongle.
    CSetInfoDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle,
                std::function<void(std::uint16_t dongle)> openUpdate);

    void Load();
    void OnClicked(int controlId);
    void OnLink();

  private:
    const WindowHost& m_host;
    ISettingView& m_view;
    const std::uint16_t m_dongle;
    std::function<void(std::uint16_t)> m_openUpdate;
};
