#pragma once

#include <QLabel>
#include <array>

#include "agent/skin/HiddenPanel.h"

// The lock-state window (dialog 189): a caption and a value label (1093 to 1095) for each lock key.
class LockStateView final : public HiddenPanel<ILockStateView> {
  public:
    LockStateView();

    void setCaptions(const std::array<std::string, 3>& captions) override;
    void setValues(const std::array<std::string, 3>& values) override;

  private:
    std::array<QLabel*, 3> m_captions{};
    std::array<QLabel*, 3> m_values{};
};
