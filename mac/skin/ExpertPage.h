#pragma once

#include <QWidget>

#include "mac/core/Device_Control.h"
#include "mac/core/Expert_Setting.h"

class CLangLibrary;
class QButtonGroup;
class QLineEdit;
struct MacContext;

// The settings sheet's Expert page.
class ExpertPage final : public QWidget {
  public:
    ExpertPage(QWidget* parent, MacContext& context, ISheetPrompts& prompts);
    void load();
    void save();

  private:
    MacContext& m_context;
    ISheetPrompts& m_prompts;
    Expert_Setting m_page;
    Device_Control m_clients;
    QLineEdit* m_name;
    QButtonGroup* m_function;
};
