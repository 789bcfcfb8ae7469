#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mac/core/IMacViews.h"

// The pairing sheet: the PIN the client shows or expects, OK to send it and Cancel; modal to the main
// window. Closing it by the window's close button is Cancel.
class PairingSheet final : public QDialog, public IPairingSheetView {
  public:
    PairingSheet(QWidget* parent, IPairingEvents& events);

    void setTexts(std::string_view title, std::string_view message, std::string_view ok,
                  std::string_view cancel) override;
    void clearPin() override { m_pin->clear(); }
    std::u16string pin() const override;
    void setWaiting(bool waiting) override;
    void show() override { open(); }
    void close() override { hide(); }

  protected:
    void reject() override;

  private:
    IPairingEvents& m_events;
    QLabel* m_message;
    QLineEdit* m_pin;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
