#pragma once

#include <QDialog>
#include <array>

#include "mac/core/Specialkey_Control.h"

class CLangLibrary;
class QComboBox;
class QTableWidget;

// The special-key sheet: the four groups in a table (name, F1 to F12), each row with its preset list,
// whose last item loads a preset file. Apply stores and closes.
class SpecialKeySheet final : public QDialog {
  public:
    SpecialKeySheet(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts, const CLangLibrary& texts);

  protected:
    void accept() override;

  private:
    void display(const Specialkey_Control::Rows& rows);
    Specialkey_Control::Rows rows() const;
    void choosePreset(int group, int item);

    Specialkey_Control m_control;
    QTableWidget* m_table;
    std::array<QComboBox*, kSpecialGroups> m_presets{};
};
