#pragma once

#include <QDialog>
#include <map>

#include "platform/msg/Message.h"

class QLabel;
class QPushButton;

namespace tw::msg {
class MessageRuntime;
}

// The main window (dialog 102): the dongle's presence, the connection state, the dongle's hotkey, the key
// map's state and the four client names, and the buttons to pair a client, open the settings and hide the
// window. Every label and button carries its control identifier as its object name. What the user does is
// posted to the main window's queue: the buttons as WM_COMMAND, the window's close as the close button
// (1027), the About item of its context menu as WM_SYSCOMMAND. Enter and Escape do nothing.
class MainWindowView final : public QDialog {
  public:
    MainWindowView(tw::msg::MessageRuntime& runtime, tw::msg::QueueId queue, const QString& title,
                   const QString& aboutText);

    // Null for an identifier the window has no label for.
    QLabel* label(int controlId) const;
    void setLabelFont(const QString& face, int size);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override {}

  private:
    QLabel* addLabel(int controlId);
    QPushButton* addButton(int controlId, const QString& text);
    void post(std::uint32_t message, std::uintptr_t wParam);

    tw::msg::MessageRuntime& m_runtime;
    const tw::msg::QueueId m_queue;
    const QString m_aboutText;
    std::map<int, QLabel*> m_labels;
};
