#pragma once

#include <QDialog>

#include "mac/core/KeyMap_Control.h"

class CLangLibrary;
class HotkeyField;
class QComboBox;
class QRadioButton;
class QTreeWidget;

// The key-map sheet of the Input page: the mappings of the chosen client, a source and a replacement
// each pressed in a capture field or chosen from the fixed strokes, and Register to write them.
class KeyMapSheet final : public QDialog {
  public:
    KeyMapSheet(QWidget* parent, CConfigMgr& config, IKeyMap& keyMap, ISheetPrompts& prompts,
                const CLangLibrary& texts);

  protected:
    void accept() override;

  private:
    struct SideWidgets {
        QRadioButton* captured;
        HotkeyField* field;
        QRadioButton* fixed;
        QComboBox* list;
        std::uint16_t macKey = 0;
    };
    void makeSide(SideWidgets& side, const char* stem);
    KeyMap_Control::Side sideOf(const SideWidgets& side) const;
    void listRows();
    void add();

    KeyMap_Control m_control;
    QComboBox* m_clients;
    QTreeWidget* m_list;
    SideWidgets m_source{};
    SideWidgets m_replacement{};
};
