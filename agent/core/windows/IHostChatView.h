#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/settings/WindowPosition.h"

enum class BalloonIcon;

// The chat window (dialog 183): an input box whose lines are typed on the client, the log of the lines
// sent, the connection state with a connect button, and the close and minimise buttons. Every control
// carries its identifier as its object name.
namespace tw::agent {
inline constexpr int IDD_HOST_CHAT = 183;
inline constexpr int IDC_CHAT_LOG = 1060;
inline constexpr int IDC_CHAT_INPUT = 1061;
inline constexpr int IDC_CHAT_CONNECT = 1036;
inline constexpr int IDC_CHAT_STATE = 1106;
inline constexpr int IDC_CHAT_CLOSE = 1027;
inline constexpr int IDC_CHAT_MINIMISE = 1028;
// The state pictures.
inline constexpr int IDB_CHAT_CONNECTED = 207;
inline constexpr int IDB_CHAT_NOT_CONNECTED = 206;
// The context menu of the two boxes.
inline constexpr int ID_CHAT_COPY = 1045;
inline constexpr int ID_CHAT_PASTE = 1046;
}  // namespace tw::agent

struct ChatMenuItem {
    int command = 0;
    std::string text;
    bool enabled = true;
};

// What the user does in the chat window, told by the view on the UI thread.
class IHostChatEvents {
  public:
    virtual ~IHostChatEvents() = default;
    // Enter in the input box: true when it was taken (the line is sent or refused), false when the box
    // should break the line itself.
    virtual bool OnEnterKey(bool shift) = 0;
    // A right click on a box (IDC_CHAT_INPUT or IDC_CHAT_LOG) and whether it has a selection.
    virtual void OnContextMenu(int box, bool hasSelection) = 0;
    virtual void OnMenuCommand(int box, int command) = 0;
    virtual void OnConnect() = 0;
    virtual void OnMinimise() = 0;
    // The close button or the window's own close.
    virtual void OnClose() = 0;
};

class IHostChatView {
  public:
    virtual ~IHostChatView() = default;
    virtual void setDialogFont(std::string_view face, int size) = 0;
    // The input box's text, in UTF-16 units as the limit of a line counts them.
    virtual std::u16string inputText() const = 0;
    virtual void clearInput() = 0;
    virtual void focusInput() = 0;
    virtual void appendLog(std::string_view text) = 0;
    // The connection state: its text, its picture (IDB_CHAT_*) and whether the connect button shows.
    virtual void showState(std::string_view text, int bitmap, bool connectButton) = 0;
    // A balloon pointing at a control; 0 seconds keeps it until the user dismisses it. One at a time.
    virtual void showBalloon(int controlId, std::string_view title, std::string_view text, BalloonIcon icon,
                             int seconds) = 0;
    virtual void hideBalloon() = 0;
    // The context menu at the pointer; a chosen item comes back as OnMenuCommand.
    virtual void showContextMenu(int box, const std::vector<ChatMenuItem>& items) = 0;
    virtual void copySelection(int box) = 0;
    virtual void pasteInto(int box) = 0;
    virtual WindowRect rect() const = 0;
    virtual void move(int left, int top) = 0;
    virtual void show() = 0;
    virtual void minimise() = 0;
    virtual void close() = 0;
};
