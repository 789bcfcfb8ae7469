#pragma once

#include <QDialog>

#include "agent/core/windows/IKeyMapView.h"

class HotkeyField;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The key-map editor (dialog 180): the client combo (1169) in its group box (1168), the source field
// (1001, 1166), the replacement by keys (radio 1066, field 1000) or from the fixed list (radio 1067,
// combo 1068) in box 1167, the mappings (1052), Add (1036), Delete (1041), Reset (1096), Register (1),
// Cancel (2) and the help link (1170).
class KeyMapView final : public QDialog, public IKeyMapView {
  public:
    explicit KeyMapView(IKeyMapEvents& events);

    void setTexts(const KeyMapTexts& texts) override;
    void setDialogFont(std::string_view face, int size) override;
    void setClients(const std::vector<std::string>& names, int selected) override;
    void setFixedList(const std::vector<std::string>& texts, int selected) override;
    void setReplacementFromList(bool fromList) override;
    void setFieldText(Field field, std::string_view text) override;
    void focusAfter(Field field, bool backwards) override;
    void setRows(const std::vector<KeyMapRow>& rows) override;
    void selectRow(int row) override;
    void setDeleteEnabled(bool enabled) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    HotkeyField* field(Field which) const;

    IKeyMapEvents& m_events;
    QGroupBox* m_clientBox;
    QComboBox* m_clients;
    QGroupBox* m_sourceBox;
    HotkeyField* m_source;
    QGroupBox* m_replacementBox;
    QRadioButton* m_byKeys;
    HotkeyField* m_replacement;
    QRadioButton* m_byList;
    QComboBox* m_fixed;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_reset;
    QPushButton* m_register;
    QPushButton* m_cancel;
    QLabel* m_help;
    // Set while the view fills its controls, whose signals are then not the user's.
    bool m_filling = false;
    int m_result = 0;
};
