#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "agent/core/windows/IHostChatView.h"
#include "lib/base/TWDevTypes.h"

class CTextTransfer;
struct WindowHost;

// The chat window's logic: the user writes lines that are typed on the current client one at a time
// (Enter sends, Shift+Enter breaks the line) and kept in a timestamped log; the window follows the
// current dongle's connection and offers to connect its first client; the two boxes have a copy and
// paste menu; the window keeps its position under "PasteFrame".
//
// Threads: the UI thread only. The line's typing runs on the transfer's worker, which tells the main
// window when it is done (OnLineSent).
class CHostChatDlg final : public IHostChatEvents {
  public:
    // The longest line, in UTF-16 units.
    static constexpr std::size_t kMaxLine = 1024;
    static constexpr wchar_t kPositionSection[] = L"PasteFrame";
    static constexpr int kHintSeconds = 7;

    // Connects the client at the address to the dongle, without giving it the keyboard.
    using SelectClient = std::function<void(std::uint16_t dongle, const BDAddr& address)>;

    CHostChatDlg(const WindowHost& host, CTextTransfer& transfer, SelectClient selectClient);
    ~CHostChatDlg() override;
    CHostChatDlg(const CHostChatDlg&) = delete;
    CHostChatDlg& operator=(const CHostChatDlg&) = delete;

    // Opens the window, or shows it again when it is open.
    void Show();
    // The line in progress has been typed.
    void OnLineSent();

    // The log's line for a text sent at `time`: "[9:5:3] hi" and a line break.
    static std::string LogLine(const std::tm& time, std::string_view text);

    // IHostChatEvents.
    bool OnEnterKey(bool shift) override;
    void OnContextMenu(int box, bool hasSelection) override;
    void OnMenuCommand(int box, int command) override;
    void OnConnect() override;
    void OnMinimise() override;
    void OnClose() override;

  private:
    void create();
    // Timer 1: the connection display, every second while the window is open.
    void startTimer();
    void onTimer();
    void sendLine();
    void showConnection(bool balloon);

    const WindowHost& m_host;
    CTextTransfer& m_transfer;
    const SelectClient m_selectClient;

    std::unique_ptr<IHostChatView> m_view;
    std::uintptr_t m_timer = 0;
    bool m_connected = true;
    std::uint32_t m_lastState;
    bool m_closed = false;
};
