#pragma once

#include <QWidget>
#include <array>

#include "agent/core/windows/ISetExpertView.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Expert page of the settings (dialog 177) as a page a settings window can hold: the name caption
// (1150) and field (1057) with its change button (1036), the device-function caption (1151) and radio
// buttons (1053 to 1056), the repair button (1041) and the client set-up button (1096).
class SetExpertPage final : public QWidget, public ISetExpertPage {
  public:
    SetExpertPage(ISetExpertEvents& events, QWidget* parent);

    void setTexts(const SetExpertTexts& texts) override;
    void setName(std::string_view name) override;
    void setFunction(std::uint32_t function) override;

  private:
    ISetExpertEvents& m_events;
    QLabel* m_nameCaption;
    QLineEdit* m_name;
    QPushButton* m_rename;
    QLabel* m_functionCaption;
    std::array<QRadioButton*, 4> m_functions;
    QPushButton* m_repair;
    QPushButton* m_clients;
};
