#pragma once

#include <memory>
#include <optional>
#include <string>

#include "agent/core/windows/IPinInputView.h"
#include "agent/core/windows/WindowHost.h"

// The PIN window of a pairing: the user types the PIN the client shows or asks for.
//
// Threads: the UI thread.
class CPinInputDlg {
  public:
    explicit CPinInputDlg(const WindowHost& host) : m_host(host) {}

    // The PIN typed (UTF-8); none when the user cancelled or the window was closed.
    std::optional<std::string> DoModal();
    // Ends the window as cancelled, when a client connected meanwhile; nothing while it is not open.
    void Close();

  private:
    const WindowHost& m_host;
    std::unique_ptr<IPinInputView> m_view;
};
