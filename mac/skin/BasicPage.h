#pragma once

#include <QWidget>

#include "mac/core/Basic_Setting.h"

class CLangLibrary;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// The settings sheet's Basic page.
class BasicPage final : public QWidget {
  public:
    BasicPage(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts, const CLangLibrary& texts);
    void load();
    void save();

  private:
    CConfigMgr& m_config;
    ISheetPrompts& m_prompts;
    const CLangLibrary& m_texts;
    Basic_Setting m_page;
    QCheckBox* m_led;
    QLabel* m_fontName;
    QComboBox* m_fontSize;
    QLabel* m_hotkey;
    QRadioButton* m_japanese;
    QRadioButton* m_english;
};
