#pragma once

#include <QDialog>

#include "agent/core/updates/IUpdateView.h"

class IMessageWindow;
class QLabel;
class QProgressBar;
class QPushButton;
namespace tw::msg {
class MessageRuntime;
}

// The update dialog (dialog 161): progress bar 1004, status text 1051, the update button 1 and the cancel
// button 1036, each with its identifier as its object name. Its buttons are posted to the dialog's queue
// as WM_COMMAND; Escape and the window's close count as the cancel button.
class UpdateView final : public QDialog, public IUpdateView {
  public:
    UpdateView(tw::msg::MessageRuntime& runtime, IMessageWindow& window);

    void setTexts(const UpdateTexts& texts) override;
    void setFont(std::string_view face, int size) override;
    void setStatus(std::string_view text) override;
    void setProgress(int percent) override;
    void showUpdateButton(bool show) override;
    void enableCancel(bool enable) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void post(int controlId);

    tw::msg::MessageRuntime& m_runtime;
    IMessageWindow& m_window;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_update;
    QPushButton* m_cancel;
};
