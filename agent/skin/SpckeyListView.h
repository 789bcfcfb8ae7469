#pragma once

#include <QDialog>

#include "agent/core/windows/ISpckeyListView.h"

class QPushButton;
class QTableWidget;

// The special-key picker (dialog 197): the list (object name "spckeyList"), Test (1036), Help (1096), OK
// and Cancel. A double-click on a row picks it, as OK does.
class SpckeyListView final : public QDialog, public ISpckeyListView {
  public:
    explicit SpckeyListView(ISpckeyListEvents& events);

    void setTexts(const SpckeyListTexts& texts) override;
    void setRows(const std::vector<std::pair<std::string, std::string>>& rows) override;
    void select(int row) override;
    int selection() const override;
    void showTourBalloon(TourTarget target, std::string_view text) override;
    void hideTourBalloon() override;
    void clickOk() override;
    int runModal() override;

  private:
    ISpckeyListEvents& m_events;
    QTableWidget* m_list;
    QPushButton* m_test;
    QPushButton* m_help;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
