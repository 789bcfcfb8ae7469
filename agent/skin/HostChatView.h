#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

#include "agent/core/windows/IHostChatView.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The chat window in Qt Widgets: the input box (1061), the log (1060), the state picture (1106) with its
// text ("stateText"), the connect button (1036), close (1027) and minimise (1028), each named by its
// identifier. Balloons are small tip windows named "balloon" and the control's identifier; the context
// menu is "chatMenu" with its items named by command.
//
// Threads: the Qt thread only.
class HostChatView final : public QObject, public IHostChatView {
  public:
    explicit HostChatView(IHostChatEvents& events);
    ~HostChatView() override;

    QDialog* dialog() { return &m_dialog; }
    QPlainTextEdit* input() const { return m_input; }
    QPlainTextEdit* log() const { return m_log; }
    QMenu* contextMenu() const { return m_menu.get(); }
    // The balloon at the control, or null.
    QLabel* balloon(int controlId) const;

    void setDialogFont(std::string_view face, int size) override;
    std::u16string inputText() const override;
    void clearInput() override;
    void focusInput() override;
    void appendLog(std::string_view text) override;
    void showState(std::string_view text, int bitmap, bool connectButton) override;
    void showBalloon(int controlId, std::string_view title, std::string_view text, BalloonIcon icon,
                     int seconds) override;
    void hideBalloon() override;
    void showContextMenu(int box, const std::vector<ChatMenuItem>& items) override;
    void copySelection(int box) override;
    void pasteInto(int box) override;
    WindowRect rect() const override;
    void move(int left, int top) override;
    void show() override;
    void minimise() override;
    void close() override;

  protected:
    // Enter in the input box; the window's close and Escape, which the agent decides on.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* box(int id) const;
    QWidget* control(int id) const;

    IHostChatEvents& m_events;
    QDialog m_dialog;
    QPlainTextEdit* m_input;
    QPlainTextEdit* m_log;
    QLabel* m_picture;
    QLabel* m_stateText;
    QPushButton* m_connect;
    std::unique_ptr<QMenu> m_menu;
    std::map<int, QPointer<QLabel>> m_balloons;
};
