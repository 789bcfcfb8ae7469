#pragma once

#include <array>

#include "agent/core/windows/ISetClientView.h"
#include "agent/skin/ModelessView.h"

class HotkeyField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The client set-up window (dialog 216), modeless: per slot the status picture, name, hotkey field, group
// combo and unpair button under their control identifiers; the status picture's "bitmap" property names
// the picture shown (110 configured, 109 free).
class SetClientView final : public ModelessView<ISetClientView> {
  public:
    explicit SetClientView(ISetClientEvents& events);

    void setTexts(const SetClientTexts& texts) override;
    void setDialogFont(std::string_view face, int size) override;
    void setSlot(int slot, const ClientSlotView& view) override;
    std::string slotName(int slot) const override;
    int slotGroup(int slot) const override;
    void setHotkeyText(int slot, std::string_view text) override;
    void moveFocus(bool forward) override;

  private:
    struct Slot {
        QLabel* status;
        QLineEdit* name;
        HotkeyField* hotkey;
        QComboBox* group;
        QPushButton* unpair;
    };

    ISetClientEvents& m_events;
    std::array<Slot, kClientSlots> m_slots;
    std::array<QLabel*, 4> m_captions;
    QPushButton* m_specialKeys;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
