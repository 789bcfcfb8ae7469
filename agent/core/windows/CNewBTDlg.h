#pragma once

#include <functional>
#include <memory>

#include "agent/core/windows/INewBTView.h"
#include "agent/core/windows/WindowHost.h"

// The new-client window: a name and a hotkey field that takes key combinations as the client set-up
// window's do. It stores nothing; OK and Cancel only close it.
//
// Threads: the UI thread.
class CNewBTDlg final : public INewBTEvents {
  public:
    // `closed` runs when the user closes the window; its owner then lets it go.
    CNewBTDlg(const WindowHost& host, std::function<void()> closed);
    ~CNewBTDlg() override;

    void Show();

    void OnHotkeyKey(tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnClose() override;

  private:
    const WindowHost& m_host;
    std::function<void()> m_closed;
    std::unique_ptr<INewBTView> m_view;
};
