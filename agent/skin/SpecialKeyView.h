#pragma once

#include <QDialog>

#include "agent/core/windows/ISpecialKeyView.h"

class QPushButton;
class QTableWidget;

// The special-key group editor (dialog 217): the list (object name "specialKeyList") of four groups with
// their editable names and F1 to F12; a double-click on an F cell picks its key, a right-click on it
// offers to clear it (menu 199, item 32784), a right-click on a row's number or name offers the presets.
// Enter does not close the window.
class SpecialKeyView final : public QDialog, public ISpecialKeyView {
  public:
    explicit SpecialKeyView(ISpecialKeyEvents& events);

    QTableWidget* list() const { return m_list; }

    void setTexts(const SpecialKeyViewTexts& texts) override;
    void setDialogFont(std::string_view face, int size) override;
    void setRowName(int row, std::string_view name) override;
    void setCells(int row, const std::array<SpecialKeyCell, tw::keys::kFunctionKeys>& cells) override;
    std::string rowName(int row) const override;
    void showListBalloon(std::string_view text) override;
    std::optional<std::string> choosePresetFile(std::string_view filter) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    void showMenu(const QPoint& position);

    ISpecialKeyEvents& m_events;
    QTableWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    SpecialKeyViewTexts m_texts;
    int m_result = 0;
};
