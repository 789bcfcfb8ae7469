#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <functional>
#include <utility>

// A modeless window whose life the agent's core owns, for a view interface with show() and close(). The
// title bar's close button, Escape and Cancel only tell the core (`userClosed`), which stops what the
// window started and closes it through close(); so the window never disappears under the core's feet.
template <typename View>
class ModelessView : public QDialog, public View {
  public:
    void show() override {
        // Opened from a modal window (the Expert page opens the client set-up), a modeless window would take
        // no input until that one closed; it is modal over it instead.
        if (!isVisible() && QApplication::activeModalWidget() != nullptr)
            setWindowModality(Qt::ApplicationModal);
        QDialog::show();
        raise();
        activateWindow();
    }
    void close() override {
        m_closing = true;
        QDialog::close();
    }

  protected:
    explicit ModelessView(std::function<void()> userClosed) : m_userClosed(std::move(userClosed)) {}

    // QDialog's own close event would reject(), telling the core again while it closes the window (the
    // core would then end a window opened after it); the core's close() is simply let through.
    void closeEvent(QCloseEvent* event) override {
        if (m_closing) {
            event->accept();
            return;
        }
        event->ignore();
        m_userClosed();
    }
    void reject() override {
        if (!m_closing) m_userClosed();
    }

  private:
    std::function<void()> m_userClosed;
    bool m_closing = false;
};
