// The agent with its Qt views on an X server of its own with a tray host, against virtual dongles on
// virtual time: what the user sees in the main window and the tray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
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
        // Message boxes are answered with their default button as soon as they show; the dongle list picks
        // the entry the test names.
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                if (box->defaultButton() != nullptr) {
                    box->defaultButton()->click();
                } else {
                    box->accept();
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(modal);
                       dialog && dialog->objectName() == "devlistDialog") {
                auto* list = dialog->findChild<QComboBox*>("devlist");
                for (int i = 0; i < list->count(); ++i) offered.push_back(list->itemText(i).toStdString());
                list->setCurrentIndex(pick);
                dialog->accept();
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
    std::vector<std::string> offered;
    int pick = 0;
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

TEST_F(AgentGui, TheJapaneseTrayMenuQuitsAfterAskingAndTheNoticeComesAndGoes) {
    tw::sim::SimDongle& dongle = a.addDongle();
    ASSERT_TRUE(a.start(true));
    a.run(700);
    ASSERT_NE(views.trayIcon(), nullptr);
    QMenu* menu = views.trayIcon()->contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName().toStdString(), "159");
    std::vector<std::string> items;
    for (QAction* action : menu->actions()) items.push_back(action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"開く", "貼り付け", "設定", "閉じる"}));

    a.post(UM_SHOW_SPLASH, kSplashSwitching);
    ASSERT_NE(views.noticeWindow(), nullptr);
    EXPECT_TRUE(views.noticeWindow()->isVisible());
    EXPECT_EQ(views.noticeWindow()->text().toStdString(), a.lang(str::kNoticeSwitching));
    a.post(UM_SHOW_SPLASH, kSplashClose);
    EXPECT_FALSE(views.noticeWindow()->isVisible());

    menu->findChild<QAction*>(QString::number(ID_TRAY_OPEN))->trigger();
    a.run(0);
    EXPECT_TRUE(views.mainWindow()->isVisible());
    const std::string question = a.lang(str::kQuitQuestion);  // leaving unloads the texts
    menu->findChild<QAction*>(QString::number(ID_APP_EXIT))->trigger();
    a.run(0);
    EXPECT_EQ(boxes, std::vector<std::string>{question});
    EXPECT_EQ(views.exitCode, 0) << "Yes is the answer Enter gives";
    EXPECT_TRUE(dongle.module().heldInReset());
}

TEST_F(AgentGui, WithTwoDonglesTheConnectButtonAsksWhichOne) {
    a.addDongle(0);
    tw::sim::SimDongle& second = a.addDongle(0);
    a.configure(SYSTEM_DeviceName, std::wstring(L"Desk"));
    a.startRunning();
    pick = 1;
    views.mainWindow()->findChild<QPushButton*>(QString::number(IDC_CONNECT_BUTTON))->click();
    a.run(0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Desk", "Vandro Air"}));
    ASSERT_TRUE(a.await([&] { return a.hooks().IsPairingPending(); }));
    EXPECT_TRUE(second.module().pairing());
}

}  // namespace
