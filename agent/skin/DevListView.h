#pragma once

#include <QDialog>

#include "agent/core/IAgentViews.h"

class QComboBox;

// The dongle list dialog: a combo box (object name "devlist") and OK and Cancel.
class DevListView final : public IDevListView {
  public:
    DevListView();

    void setItems(const std::vector<std::string>& names, int selected) override;
    int runModal() override;
    int selection() const override;

  private:
    QDialog m_dialog;
    QComboBox* m_list;
};
