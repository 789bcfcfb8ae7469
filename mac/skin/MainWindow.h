#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <map>

#include "mac/core/IMacViews.h"

// TarnwickMac's main window: the dongle's USB presence, the client connection, the key map and the
// switching hotkey, with the text, connect and settings buttons. Its close button asks the controller.
class MainWindow final : public QWidget, public IMainWindowView {
  public:
    explicit MainWindow(IMainWindowEvents& events);

    void setText(MainText which, std::string_view text) override;
    void setLabelFont(std::string_view face, int size) override;
    void show() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* label(MainText which, const char* name);

    IMainWindowEvents& m_events;
    std::map<MainText, QLabel*> m_labels;
    std::map<MainText, QPushButton*> m_buttons;
    QLabel* m_connectStatus;
    QLabel* m_settingsStatus;
};
