#pragma once

#include <QDialog>
#include <vector>

#include "agent/core/windows/ITickerView.h"

class QLabel;

// The link window (dialog 231): the image (154), the program's line, the support line and the ten link
// controls 1165 to 1174 (object names), whose clicks go to the core, which opens their addresses.
class TickerView final : public QDialog, public ITickerView {
  public:
    explicit TickerView(ITickerEvents& events);

    void setTexts(const TickerWindowTexts& texts) override;
    void runModal() override;

  private:
    QLabel* m_about;
    QLabel* m_support;
    std::vector<QLabel*> m_links;
};
