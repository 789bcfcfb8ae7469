#pragma once

#include <QWidget>

#include "mac/core/Input_Setting.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
struct MacContext;
class ISheetPrompts;

// The settings sheet's Input page.
class InputPage final : public QWidget {
  public:
    InputPage(QWidget* parent, MacContext& context, ISheetPrompts& prompts);
    void load();
    void save();

  private:
    MacContext& m_context;
    ISheetPrompts& m_prompts;
    Input_Setting m_page;
    QCheckBox* m_keyMapUse;
    QPushButton* m_keyMap;
    QLabel* m_active;
    QSlider* m_speed;
};
