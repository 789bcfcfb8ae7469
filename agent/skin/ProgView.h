#pragma once

#include <QDialog>

#include "agent/core/windows/IProgView.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The pairing countdown (dialog 230): the prompt, the bar (1004), the time remaining ("remaining") and the
// button that stops the pairing (1036), as closing the window does.
class ProgView final : public QDialog, public IProgView {
  public:
    explicit ProgView(IProgEvents& events);

    void setTexts(const ProgTexts& texts) override;
    void setRange(int low, int high) override;
    void setPosition(int position) override;
    void setRemaining(std::string_view text) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void reject() override;

  private:
    IProgEvents& m_events;
    QLabel* m_prompt;
    QProgressBar* m_bar;
    QLabel* m_remaining;
    QPushButton* m_stop;
    int m_result = 0;
};
