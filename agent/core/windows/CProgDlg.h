#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "agent/core/windows/IProgView.h"
#include "agent/core/windows/WindowHost.h"

// The pairing countdown: a bar that starts at 175 of 180 and moves down by one a second while the dongle
// waits for the client. At 0, or when the user stops it, the module is restarted (which ends its pairing
// mode) and the window ends with IDCANCEL; a client that connects ends it with IDOK through Close.
//
// Threads: the UI thread.
class CProgDlg final : public IProgEvents {
  public:
    static constexpr int kRange = 180;
    static constexpr int kStart = 175;
    static constexpr std::chrono::milliseconds kStep{1000};

    CProgDlg(const WindowHost& host, std::uint16_t dongle);
    ~CProgDlg() override;

    int DoModal();
    // Ends the window with `result`; nothing while it is not open.
    void Close(int result);

    void OnStop() override;

  private:
    void Tick();
    void ShowPosition();
    void EndPairing();

    const WindowHost& m_host;
    const std::uint16_t m_dongle;
    std::unique_ptr<IProgView> m_view;
    int m_position = kStart;
    std::uintptr_t m_timer = 0;
};
