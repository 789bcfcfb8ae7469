#pragma once

#include <array>

#include "agent/core/windows/ISpecialKeyTestView.h"
#include "agent/skin/ModelessView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The diagnostics window (dialog 190), modeless. Its fields and buttons carry their control identifiers;
// the modifier check boxes are "shift", "ctrl", "alt" and "win", the hex digit beside word field N is
// "hexN", and the status line "status".
class SpecialKeyTestView final : public ModelessView<ISpecialKeyTestView> {
  public:
    explicit SpecialKeyTestView(ISpecialKeyTestEvents& events);

    void setTexts(const SpecialKeyTestTexts& texts) override;
    void setStatus(std::string_view text) override;
    void selectManualNumber() override;
    void setRunButton(Run run, std::string_view text) override;
    void setWordDigit(int field, std::string_view hex) override;
    void focusWordField(int field) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::uint16_t modifiers() const;

    ISpecialKeyTestEvents& m_events;
    QLabel* m_manualLabel;
    QLineEdit* m_manual;
    QLabel* m_specialLabel;
    QLineEdit* m_specialStart;
    QComboBox* m_specialInterval;
    QPushButton* m_specialRun;
    QLabel* m_usageLabel;
    QLineEdit* m_usageStart;
    std::array<QCheckBox*, 4> m_modifiers;
    QComboBox* m_usageInterval;
    QPushButton* m_usageRun;
    QLabel* m_wordLabel;
    std::array<QLineEdit*, 4> m_word;
    std::array<QLabel*, 4> m_hex;
    QPushButton* m_send;
    QLabel* m_status;
    std::array<QLabel*, 2> m_intervalLabels;
};
