// The updater's window under Qt: its controls by identifier, the update run from Start (and by itself
// with AutoExec) on a virtual dongle, the message boxes it shows, and the Korean texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

#include "tests/updater/ProcedureRig.h"
#include "updater/core/UpdaterController.h"
#include "updater/view/UpdaterWindow.h"

using namespace tw::updater;
namespace fs = std::filesystem;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "updater_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct WindowRig : UpdaterParts {
    QApplication& app = application();
    UpdaterWindow window;
    UpdaterController controller{window, texts, temp.path()};
    UpdateProcedure procedure{rig.devices, image, rig.clock, random, window, texts};
    QStringList boxes;  // every message box's text, each answered with its default button
    QTimer answer;

    WindowRig() {
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
            }
        });
        answer.start(10);
        ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
        rig.bus.addDongle();
    }
    ~WindowRig() { ::unsetenv("XDG_RUNTIME_DIR"); }
    template <typename T>
    T* control(const char* id) {
        return window.findChild<T*>(QString::fromLatin1(id));
    }
    // Runs the window until it closes (or 20 s pass).
    int exec() {
        QTimer::singleShot(20000, &window, [this] { window.done(-1); });
        return window.exec();
    }
};

TEST(UpdaterWindow, CarriesItsControlsAndStartsIdle) {
    WindowRig r;
    r.window.openUpdater(r.controller, r.procedure);
    ASSERT_NE(r.control<QPushButton>("1004"), nullptr);
    ASSERT_NE(r.control<QPushButton>("1"), nullptr);
    ASSERT_NE(r.control<QProgressBar>("1006"), nullptr);
    ASSERT_NE(r.control<QProgressBar>("1000"), nullptr);
    ASSERT_NE(r.control<QPlainTextEdit>("1007"), nullptr);
    EXPECT_EQ(r.control<QLabel>("-1")->text(), "Press \"Start\" Button!\nWarning! All of user registration data are erased.");
    EXPECT_TRUE(r.control<QPushButton>("1004")->isEnabled());
    EXPECT_TRUE(r.control<QPushButton>("1")->isDefault());
    EXPECT_EQ(r.window.windowTitle(), "Tarnwick Updater");
}

TEST(UpdaterWindow, StartUpdatesTheDongleAndCloses) {
    WindowRig r;
    r.window.show();
    r.window.openUpdater(r.controller, r.procedure);
    QTimer::singleShot(0, r.control<QPushButton>("1004"), &QPushButton::click);
    EXPECT_EQ(r.exec(), QDialog::Accepted);
    EXPECT_TRUE(r.boxes.contains("Can't find the dll for restore!"));
    EXPECT_TRUE(r.boxes.contains("Complete update.")) << r.boxes.join("|").toStdString();
    const QString log = r.control<QPlainTextEdit>("1007")->toPlainText();
    EXPECT_TRUE(log.contains("Success!!")) << log.toStdString();
    EXPECT_TRUE(log.contains("Verifying......[OK]"));
    EXPECT_EQ(r.control<QProgressBar>("1006")->value(), 100);
    EXPECT_EQ(r.control<QLabel>("-1")->text(), "Complete!\nRefresh disk.");
    EXPECT_TRUE(r.control<QPushButton>("1004")->isEnabled());
}

TEST(UpdaterWindow, AutoExecStartsTheUpdateByItself) {
    WindowRig r;
    fs::create_directories(r.temp.path() / "Lib");
    fs::copy_file(TW_FAKE_RESTORE, r.temp.path() / "Lib" / "libTWRestore.so");
    ::setenv("TW_FAKE_RESTORE_AUTOEXEC", "1", 1);
    r.window.show();
    r.window.openUpdater(r.controller, r.procedure);
    ::unsetenv("TW_FAKE_RESTORE_AUTOEXEC");
    EXPECT_EQ(r.window.windowTitle(), "VandroAir Updater");
    EXPECT_FALSE(r.control<QPushButton>("1004")->isEnabled());
    auto* timer = r.window.findChild<QTimer*>("autoExec");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_EQ(r.exec(), QDialog::Accepted);
    EXPECT_TRUE(r.boxes.contains("Complete update."));
}

TEST(UpdaterWindow, NoDongleThenCancelLeavesTheWindowOpen) {
    WindowRig r;
    r.rig.bus.dongle(0).unplug();
    r.window.show();
    r.window.openUpdater(r.controller, r.procedure);
    QTimer::singleShot(0, r.control<QPushButton>("1004"), &QPushButton::click);
    // Cancel the Retry question; the window stays until the user leaves it.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && (box->standardButtons() & QMessageBox::Cancel)) box->done(QMessageBox::Cancel);
        // The worker has ended once it gave the buttons back after its last status line.
        if (r.control<QLabel>("-1")->text() == "> Can't find any device !" && r.control<QPushButton>("1004")->isEnabled())
            r.window.done(7);
    });
    cancel.start(5);
    EXPECT_EQ(r.exec(), 7);
    EXPECT_TRUE(r.control<QPlainTextEdit>("1007")->toPlainText().contains("[0]"));
}

TEST(UpdaterWindow, KoreanSystemsReadKorean) {
    WindowRig r;
    r.texts.setKorean(true);
    r.window.openUpdater(r.controller, r.procedure);
    EXPECT_EQ(r.control<QLabel>("-1")->text().toStdString(), r.texts.text(157));
    EXPECT_TRUE(r.control<QLabel>("-1")->text().startsWith("\"Start\""));
}

}  // namespace
