#pragma once

#include <QDialog>
#include <array>
#include <map>

#include "agent/core/windows/ISettingView.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class SetExpertPage;
class ISetExpertEvents;

// The settings window (dialog 213): page buttons 1033, 1040, 1041 and 1036, the title, the page area
// (1045) holding the pages Basic (185), Expert (177), Input (178) and Info (181) under their own
// identifiers with their controls under theirs, the hidden dongle combo (1074), OK (1) and Close (2).
class SettingView final : public QDialog, public ISettingView {
  public:
    SettingView(ISettingEvents& events, ISetExpertEvents& expert);

    void setTexts(const SettingTexts& texts) override;
    void setDialogFont(std::string_view face, int size) override;
    void setDongles(const std::vector<std::string>& names, int selected) override;
    void showPage(SettingsPage page, std::string_view title) override;
    void setChecked(SettingsPage page, int controlId, bool checked) override;
    void setText(SettingsPage page, int controlId, std::string_view text) override;
    void setEnabled(SettingsPage page, int controlId, bool enabled) override;
    void setSlider(int position) override;
    ISetExpertPage& expertPage() override;
    std::optional<std::string> askInstallFolder(std::string_view suggested) override;
    int runModal() override;
    void endModal(int result) override;

  protected:
    void reject() override;

  private:
    QWidget* makeBasicPage();
    QWidget* makeInputPage();
    QWidget* makeInfoPage();
    // A control of a page, named by its identifier and remembered for the setters.
    template <typename Widget>
    Widget* control(SettingsPage page, QWidget* parent, int id);
    QWidget* find(SettingsPage page, int id) const;

    ISettingEvents& m_events;
    std::array<QPushButton*, 4> m_pageButtons{};
    QLabel* m_title;
    QStackedWidget* m_pages;
    SetExpertPage* m_expert;
    QComboBox* m_dongles;
    QPushButton* m_ok;
    QPushButton* m_close;
    QSlider* m_slider = nullptr;
    QLabel* m_link = nullptr;
    std::map<std::pair<SettingsPage, int>, QWidget*> m_controls;
    // Captions of the pages' sections, filled by setTexts: Basic language and hotkey, Input key map,
    // special keys and sensitivity, Info name, address and version.
    std::array<QLabel*, 8> m_captions{};
    bool m_filling = false;
    int m_result = 0;
};
