#pragma once

#include "mac/core/IMacViews.h"

class CLangLibrary;
class QWidget;
struct SettingsServices;

// TarnwickMac's windows in Qt 6 Widgets. The sheets are modal to the main window; texts the core does not
// pass (the text window's and the settings sheet's own) come from `texts` by IDS_ name.
class QtMacViews : public IMacViews {
  public:
    explicit QtMacViews(const CLangLibrary& texts);
    ~QtMacViews() override;

    // What the settings sheet's pages work on; set before the sheet is first opened.
    void setSettingsServices(SettingsServices& services);

    std::unique_ptr<IMainWindowView> createMainWindow(IMainWindowEvents& events) override;
    std::unique_ptr<IMessageWindowView> createMessageWindow(const std::filesystem::path& file) override;
    void showWarningWindow(std::string_view title, std::string_view line1, std::string_view line2,
                           std::string_view line3, std::string_view button) override;
    std::unique_ptr<IPairingSheetView> createPairingSheet(IPairingEvents& events) override;
    std::unique_ptr<ISettingsSheet> createSettingsSheet(ISettingsSheetEvents& events) override;
    std::unique_ptr<ITextWindowView> createTextWindow(ITextWindowEvents& events) override;
    void alert(std::string_view title, std::string_view text, std::string_view button) override;
    bool ask(std::string_view title, std::string_view text, std::string_view yes,
             std::string_view no) override;
    void endApplication(int exitCode) override;

  private:
    std::string text(const char* name) const;

    const CLangLibrary& m_texts;
    QWidget* m_mainWindow = nullptr;
    SettingsServices* m_settings = nullptr;
    std::unique_ptr<QWidget> m_warningWindow;
};
