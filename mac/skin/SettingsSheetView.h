#pragma once

#include <QDialog>
#include <QTabWidget>

#include "mac/core/ISettingsSheet.h"
#include "mac/core/MacSheetPrompts.h"

class BasicPage;
class ExpertPage;
class InfoPage;
class InputPage;
class PastePage;
struct SettingsServices;

// The settings sheet: a tab per page and OK and Cancel; modal to the main window. Closing it by the
// window's close button is Cancel. The Paste page is built with the others and taken out at once.
class SettingsSheetView final : public QDialog, public ISettingsSheet {
  public:
    SettingsSheetView(QWidget* parent, ISettingsSheetEvents& events, SettingsServices& services,
                      std::string_view title, std::string_view ok, std::string_view cancel);

    void setPageTitles(const std::vector<std::string>& titles) override;
    void loadPages() override;
    void savePages() override;
    void show() override { open(); }
    void close() override { hide(); }

  protected:
    void reject() override;

  private:
    ISettingsSheetEvents& m_events;
    MacSheetPrompts m_prompts;
    QTabWidget* m_pages;
    BasicPage* m_basic;
    ExpertPage* m_expert;
    InputPage* m_input;
    PastePage* m_paste;
    InfoPage* m_info;
};
