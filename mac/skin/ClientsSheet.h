#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "mac/core/Device_Control.h"

class CLangLibrary;
class HotkeyField;
class QComboBox;
class QLineEdit;
class QPushButton;

// The clients sheet of the Expert page: a row per client slot, modal to the settings sheet.
class ClientsSheet final : public QDialog {
  public:
    // `openSpecialKeys` opens the special-key sheet; the rows' group lists are refilled afterwards.
    ClientsSheet(QWidget* parent, Device_Control& control, const CLangLibrary& texts,
                 std::function<void()> openSpecialKeys);

  protected:
    void accept() override;

  private:
    struct RowWidgets {
        QLineEdit* alias;
        HotkeyField* hotkey;
        QComboBox* group;
        QPushButton* special;
        QPushButton* remove;
    };
    void display(const Device_Control::Rows& rows);
    void fillGroups();
    Device_Control::Rows rows() const;

    Device_Control& m_control;
    std::array<RowWidgets, kClientSlots> m_rows;
};
