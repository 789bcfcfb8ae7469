#pragma once

#include <QWidget>

#include "mac/core/Info_Setting.h"

class ISheetPrompts;
class QLabel;
struct SettingsServices;

// The settings sheet's Info page: the dongle and the version, the maker's home page and the update.
class InfoPage final : public QWidget {
  public:
    InfoPage(QWidget* parent, SettingsServices& services, ISheetPrompts& prompts);
    void load();

  private:
    void OnUpdate();

    SettingsServices& m_services;
    ISheetPrompts& m_prompts;
    Info_Setting m_page;
    QLabel* m_name;
    QLabel* m_mac;
    QLabel* m_version;
};
