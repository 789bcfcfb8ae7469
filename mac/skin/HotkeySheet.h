#pragma once

#include <QDialog>

#include "mac/core/Hotkey_Control.h"

class CLangLibrary;
class HotkeyField;
class QCheckBox;

// The hotkey sheet of the Basic page, modal to the settings sheet.
class HotkeySheet final : public QDialog {
  public:
    HotkeySheet(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts, const CLangLibrary& texts);

    // The switching hotkey as stored, after OK.
    std::wstring hotkey() const;

  protected:
    void accept() override;

  private:
    Hotkey_Control m_control;
    HotkeyField* m_name;
    QCheckBox* m_disconnectUse;
    HotkeyField* m_disconnect;
};
