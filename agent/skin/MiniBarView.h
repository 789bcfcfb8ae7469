#pragma once

#include <QLabel>

#include "agent/skin/HiddenPanel.h"

// The mini bar (dialog 200): one centred label (1105) naming the current client's special-key group.
class MiniBarView final : public HiddenPanel<IMiniBarView> {
  public:
    MiniBarView();

    void setText(std::string_view text) override;

  private:
    QLabel* m_text;
};
