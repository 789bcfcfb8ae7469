// The agent with its Qt views on an X server of its own with a tray host, against virtual dongles on
// virtual time: what the user sees in the main window and the tray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentStrings.h"
#include "agent/skin/MainWindowView.h"
#include "agent/skin/NoticeWindow.h"
#include "agent/skin/QtAgentViews.h"
#include "tests/agent/AgentRig.h"
#include "tests/support/PrivateDisplay.h"

namespace {

using namespace tw::agent;

// One X server with a tray and one Qt application for the whole test program.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        display = std::make_unique<PrivateDisplay>();
        if (!display->ok()) return;
        static int argc = 1;
        static char name[] = "agent_gui_test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        application.reset();
        display.reset();
    }
    static std::unique_ptr<PrivateDisplay> display;
    static std::unique_ptr<QApplication> application;
};
std::unique_ptr<PrivateDisplay> QtEnvironment::display;
std::unique_ptr<QApplication> QtEnvironment::application;
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The Qt views, except that ending the process is only recorded.
class TestViews final : public QtAgentViews {
  public:
    using QtAgentViews::QtAgentViews;
    void endProcess(int code) override { exitCode = code; }
    int exitCode = -1;
};

class AgentGui : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        a.viewsInUse = &views;
        // Message boxes are answered with their default button as soon as they show.
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        dismisser.start(20);
    }
    // Lets Qt do its work (painting, tray embedding) for a while of real time, or until `done`.
    template <typename Done>
    bool settle(Done done, int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 10) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            if (done()) return true;
        }
        return false;
    }
    QLabel* label(int id) { return views.mainWindow()->findChild<QLabel*>(QString::number(id)); }
    std::string labelText(int id) { return label(id)->text().toStdString(); }

    AgentRig a;
    TestViews views{a.runtime};
    QTimer dismisser;
    std::vector<std::string> boxes;
};

TEST_F(AgentGui, MainWindowAndTrayShowTheDongleAndItsConnection) {
    a.addDongle();
    a.configure(SYSTEM_Lang, 2);
    ASSERT_TRUE(a.start());
    ASSERT_NE(views.mainWindow(), nullptr);
    EXPECT_EQ(labelText(IDC_PRESENCE_LABEL), a.lang(str::kDongleAttached));
    EXPECT_EQ(labelText(IDC_CLIENT1_LABEL), "Bluetooth1");
    EXPECT_FALSE(label(IDC_HIDDEN_ON_START)->isVisibleTo(views.mainWindow()));
    ASSERT_NE(views.trayIcon(), nullptr);
    EXPECT_TRUE(settle([&] { return !views.trayIcon()->geometry().isEmpty(); }))
        << "the icon sits in the tray";
    EXPECT_EQ(views.trayIcon()->toolTip().toStdString(), "VandroAir");

    a.run(500);
    EXPECT_TRUE(settle([&] { return views.mainWindow()->isVisible(); }));
    a.run(200);
    EXPECT_EQ(labelText(IDC_STATUS_LABEL), a.lang(str::kStateConnectable));

    a.sim.bus.dongle(0).module().clientConnects(AgentRig::kPhone);
    a.run(200);
    a.poll();
    EXPECT_EQ(labelText(IDC_STATUS_LABEL), a.lang(str::kStateConnected));

    // The window's close button hides it to the tray.
    views.mainWindow()->close();
    a.run(0);
    EXPECT_TRUE(settle([&] { return !views.mainWindow()->isVisible(); }));
    EXPECT_EQ(views.exitCode, -1);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
