#pragma once

#include "agent/core/windows/INewBTView.h"
#include "agent/skin/ModelessView.h"

class HotkeyField;
class QLabel;
class QLineEdit;
class QPushButton;

// The new-client window (dialog 214), modeless: its caption drawn in the window ("caption"), the name
// field (1142), the hotkey field (1115), OK and Cancel.
class NewBTView final : public ModelessView<INewBTView> {
  public:
    explicit NewBTView(INewBTEvents& events);

    void setTexts(const NewBTTexts& texts) override;
    void setHotkeyText(std::string_view text) override;
    void moveFocus(bool forward) override;

  private:
    INewBTEvents& m_events;
    QLabel* m_caption;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLabel* m_hotkeyLabel;
    HotkeyField* m_hotkey;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
