#pragma once

#include <QDialog>

#include "agent/core/windows/ISetExpertView.h"

class QPushButton;
class SetExpertPage;

// The Expert page in a window of its own, with OK and Close.
class SetExpertView final : public QDialog, public ISetExpertView {
  public:
    explicit SetExpertView(ISetExpertEvents& events);

    SetExpertPage* page() const { return m_page; }

    void setTexts(const SetExpertTexts& texts) override;
    void setName(std::string_view name) override;
    void setFunction(std::uint32_t function) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void reject() override;

  private:
    ISetExpertEvents& m_events;
    SetExpertPage* m_page;
    QPushButton* m_ok;
    QPushButton* m_close;
    int m_result = 0;
};
