#pragma once

#include <QDialog>

#include "agent/core/windows/IPinInputView.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The PIN window (dialog 159): the prompt, the PIN field (1000, digits only), OK and Cancel.
class PinInputView final : public QDialog, public IPinInputView {
  public:
    PinInputView();

    void setTexts(const PinInputTexts& texts) override;
    int runModal() override;
    void endModal(int result) override;
    std::string pin() const override;

  private:
    QLabel* m_prompt;
    QLineEdit* m_pin;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
