#include "mac/skin/QtMacViews.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "agent/skin/QtText.h"
#include "mac/core/MacTexts.h"
#include "mac/core/SettingsServices.h"
#include "mac/skin/MainWindow.h"
#include "mac/skin/MessageWindow.h"
#include "mac/skin/PairingSheet.h"
#include "mac/skin/SettingsSheetView.h"
#include "mac/skin/TextWindow.h"
#include "mac/skin/WarningWindow.h"

QtMacViews::QtMacViews(const CLangLibrary& texts) : m_texts(texts) {}

QtMacViews::~QtMacViews() = default;

void QtMacViews::setSettingsServices(SettingsServices& services) {
    m_settings = &services;
    services.views = this;
}

std::string QtMacViews::text(const char* name) const {
    return tw::mac::text(m_texts, name);
}

std::unique_ptr<IMainWindowView> QtMacViews::createMainWindow(IMainWindowEvents& events) {
    auto window = std::make_unique<MainWindow>(events);
    m_mainWindow = window.get();
    return window;
}

std::unique_ptr<IMessageWindowView> QtMacViews::createMessageWindow(const std::filesystem::path& file) {
    return std::make_unique<MessageWindow>(file);
}

void QtMacViews::showWarningWindow(std::string_view title, std::string_view line1, std::string_view line2,
                                   std::string_view line3, std::string_view button) {
    m_warningWindow = std::make_unique<WarningWindow>(title, line1, line2, line3, button);
    m_warningWindow->show();
}

std::unique_ptr<IPairingSheetView> QtMacViews::createPairingSheet(IPairingEvents& events) {
    return std::make_unique<PairingSheet>(m_mainWindow, events);
}

std::unique_ptr<ISettingsSheet> QtMacViews::createSettingsSheet(ISettingsSheetEvents& events) {
    return std::make_unique<SettingsSheetView>(m_mainWindow, events, *m_settings, text("IDS_SETTINGS_TITLE"),
                                               text("IDS_BUTTON_OK"), text("IDS_BUTTON_CANCEL"));
}

std::unique_ptr<ITextWindowView> QtMacViews::createTextWindow(ITextWindowEvents& events) {
    return std::make_unique<TextWindow>(events, text("IDS_TEXT_TITLE"), text("IDS_TEXT_INPUT"),
                                        text("IDS_TEXT_OUTPUT"), text("IDS_TEXT_STOP"));
}

void QtMacViews::alert(std::string_view title, std::string_view message, std::string_view button) {
    QMessageBox box(m_mainWindow);
    box.setObjectName("alert");
    box.setWindowTitle(qt(title));
    box.setText(qt(message));
    box.addButton(qt(button), QMessageBox::AcceptRole);
    box.exec();
}

bool QtMacViews::ask(std::string_view title, std::string_view message, std::string_view yes,
                     std::string_view no) {
    QMessageBox box(m_mainWindow);
    box.setObjectName("question");
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(qt(title));
    box.setText(qt(message));
    QPushButton* yesButton = box.addButton(qt(yes), QMessageBox::YesRole);
    box.addButton(qt(no), QMessageBox::NoRole);
    box.setDefaultButton(yesButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

void QtMacViews::endApplication(int exitCode) {
    QCoreApplication::exit(exitCode);
}
