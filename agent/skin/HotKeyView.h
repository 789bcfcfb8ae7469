#pragma once

#include <QDialog>

#include "agent/core/windows/IHotKeyView.h"

class HotkeyField;
class QCheckBox;
class QLabel;
class QPushButton;

// The hotkey window (dialog 165): caption 1079, hotkey field 1145, the disconnect box 1120 with its field
// 1146, "Change" (1) and "Cancel" (2).
class HotKeyView final : public QDialog, public IHotKeyView {
  public:
    explicit HotKeyView(IHotKeyEvents& events);

    void setTexts(const HotKeyTexts& texts) override;
    void setDialogFont(std::string_view face, int size) override;
    void setFieldText(Field field, std::string_view text) override;
    void setDisconnectUse(bool checked) override;
    void setDisconnectEnabled(bool enabled) override;
    void focusAfter(Field field, bool backwards) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void reject() override;

  private:
    HotkeyField* field(Field which) const;

    IHotKeyEvents& m_events;
    QLabel* m_caption;
    HotkeyField* m_name;
    QCheckBox* m_disconnectUse;
    HotkeyField* m_disconnect;
    QPushButton* m_change;
    QPushButton* m_cancel;
    int m_result = 0;
};
