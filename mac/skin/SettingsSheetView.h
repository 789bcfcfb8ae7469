#pragma once

#include <QDialog>
#include <QTabWidget>

#include "mac/core/ISettingsSheet.h"

// The settings sheet: a tab per page and OK and Cancel; modal to the main window. Closing it by the
// window's close button is Cancel.
class SettingsSheetView final : public QDialog, public ISettingsSheet {
  public:
    SettingsSheetView(QWidget* parent, ISettingsSheetEvents& events, std::string_view title,
                      std::string_view ok, std::string_view cancel);

    void setPageTitles(const std::vector<std::string>& titles) override;
    void loadPages() override {}
    void savePages() override {}
    void show() override { open(); }
    void close() override { hide(); }

  protected:
    void reject() override;

  private:
    ISettingsSheetEvents& m_events;
    QTabWidget* m_pages;
};
