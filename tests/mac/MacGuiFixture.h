#pragma once

// TarnwickMac's Qt windows on a private X server with the controller on a virtual dongle and virtual
// time; boxes are answered as soon as they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "mac/core/SettingsServices.h"
#include "mac/skin/QtMacViews.h"
#include "tests/mac/MacRig.h"
// After everything else: it brings X11's macros.
#include "tests/agent/QtTestEnvironment.h"

// Xlib's name for the event would hide Qt's.
#undef KeyPress

// The Qt windows, except that ending the application is only recorded.
class TestMacViews final : public QtMacViews {
  public:
    using QtMacViews::QtMacViews;
    void endApplication(int code) override { exitCode = code; }
    int exitCode = -1;
};

class MacGui : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        m.addDongle();
        m.configure(SYSTEM_Lang, 2);
        // Boxes are answered with `answer` as soon as they show.
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                // An alert's only button, a question's button named by `answer`.
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttons().size() == 1 || button->text().toStdString() == m.text(answer))
                        button->click();
                }
            }
        });
        dismisser.start(20);
        delegate = std::make_unique<TarnwickAppDelegate>(m.context, views, m.notices, m.programFolder, "en");
        ASSERT_EQ(delegate->launch(), std::nullopt);
        settings = std::make_unique<SettingsServices>(m.context, *delegate->controller());
        views.setSettingsServices(*settings);
        main = find("mainWindow");
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(settle([&] { return main->isVisible(); }));
    }
    void TearDown() override {
        delegate.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->hide();
    }
    static QWidget* find(const char* name) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == name) return widget;
        return nullptr;
    }
    // Lets Qt and the controller work for a while of real time, or until `done`.
    template <typename Done>
    bool settle(Done done, int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 10) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            delegate->controller()->PumpMessages();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Virtual time for the controller's timers, with Qt's events handled on the way.
    void run(int ms) {
        for (int step = 0; step < ms; step += 50) {
            QApplication::processEvents();
            m.sim.clock.advance(std::chrono::milliseconds(50));
            delegate->controller()->PumpMessages();
        }
    }
    std::string label(const char* name) { return main->findChild<QLabel*>(name)->text().toStdString(); }
    void click(QWidget* window, const char* button) { window->findChild<QPushButton*>(button)->click(); }

    MacRig m;
    TestMacViews views{m.texts};
    std::unique_ptr<TarnwickAppDelegate> delegate;
    std::unique_ptr<SettingsServices> settings;
    QWidget* main = nullptr;
    QTimer dismisser;
    std::vector<std::string> boxes;
    const char* answer = "IDS_BUTTON_NO";
};
