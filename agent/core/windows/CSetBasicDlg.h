#pragma once

#include <cstdint>

#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/WindowHost.h"

// The Basic page of one dongle's settings: the LED, the help balloons and the language, kept until the
// settings' OK; the start with the session, applied at once; the hotkey, changed in the hotkey window.
//
// Threads: the UI thread.
class CSetBasicDlg {
  public:
    CSetBasicDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle);

    void Load();
    void OnChecked(int controlId, bool checked);
    void OnClicked(int controlId);
    // The settings' OK: stores what differs from the configuration and tells the main window of a new
    // LED setting. True when the configuration changed.
    bool Apply();

  private:
    void SetAutoStart(bool on);

    const WindowHost& m_host;
    ISettingView& m_view;
    const std::uint16_t m_dongle;
    // 1 on, 2 off; the language 1 (first button) or 2.
    std::uint32_t m_led = 1;
    std::uint32_t m_help = 1;
    std::uint32_t m_language = 1;
};
