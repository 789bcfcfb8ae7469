#pragma once

#include <QWidget>

#include "mac/core/Paste_Setting.h"

class CLangLibrary;
class QCheckBox;
class QComboBox;
class QSpinBox;

// The Paste page: built with the sheet and taken out of it before it shows (the text window types with
// the stored settings); kept so the settings model is whole.
class PastePage final : public QWidget {
  public:
    PastePage(QWidget* parent, CConfigMgr& config, const CLangLibrary& texts);
    void load();

  private:
    Paste_Setting m_page;
    QCheckBox* m_ctrlV;
    QComboBox* m_langKey;
    QCheckBox* m_macClient;
    QSpinBox* m_locale;
    QComboBox* m_speed;
    QComboBox* m_langSpeed;
};
