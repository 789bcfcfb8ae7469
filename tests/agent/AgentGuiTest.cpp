// The agent with its Qt views on an X server of its own with a tray host, against virtual dongles on
// virtual time: what the user sees in the main window and the tray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <regex>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/IHostChatView.h"
#include "agent/core/windows/IPinInputView.h"
#include "agent/skin/MainWindowView.h"
#include "agent/skin/NoticeWindow.h"
#include "agent/skin/QtAgentViews.h"
#include "tests/agent/AgentRig.h"
#include "tests/agent/QtTestEnvironment.h"

// Xlib's name for the event would hide Qt's.
#undef KeyPress

namespace {

using namespace tw::agent;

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
            } else if (dialog && dialog->objectName() == QString::number(IDD_PIN_INPUT)) {
                if (atPin) atPin();
                dialog->reject();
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
    // One dongle whose client, on a French layout, is connected; texts typed for the French layout.
    tw::sim::SimClient& runningWithFrenchClient() {
        a.addDongle();
        a.configure(SYSTEM_Lang, 2);
        a.configure(PASTE_Locale, 2);
        a.startRunning();
        tw::sim::SimClient& client = *a.sim.bus.dongle(0).module().client(AgentRig::kPhone);
        client.setLayout(tw::sim::ClientLayout::Fr);
        a.connect(0);
        return client;
    }
    QLabel* label(int id) { return views.mainWindow()->findChild<QLabel*>(QString::number(id)); }
    std::string labelText(int id) { return label(id)->text().toStdString(); }

    AgentRig a;
    TestViews views{a.runtime};
    QTimer dismisser;
    std::vector<std::string> boxes;
    std::vector<std::string> offered;
    int pick = 0;
    // Runs when the PIN window of a pairing shows, before it is cancelled.
    std::function<void()> atPin;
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
    bool asked = false;
    atPin = [&] {
        asked = true;
        EXPECT_TRUE(second.module().pairing()) << "the chosen dongle pairs";
    };
    views.mainWindow()->findChild<QPushButton*>(QString::number(IDC_CONNECT_BUTTON))->click();
    a.run(0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Desk", "Vandro Air"}));
    ASSERT_TRUE(a.await([&] { return asked; }));
}

// The clipboard and the chat window type on a French client, read from its screen,
// which decodes the keys with the layout's real keymap.
TEST_F(AgentGui, TheClipboardsTextIsTypedOnTheClientInItsLayoutAndAnImageIsNot) {
    tw::sim::SimClient& client = runningWithFrenchClient();
    const auto typed = [&](const std::string& text) {
        return a.await([&] {
            QApplication::processEvents();
            return client.screenText(false) == text;
        });
    };

    QApplication::clipboard()->setText(QString::fromUtf8("Déjà vu : 5 € ?"));
    a.post(UM_SEND_CLIPBOARD);
    EXPECT_TRUE(typed("Déjà vu : 5 € ?")) << client.screenText(false);
    client.screenText(true);  // the text's last key-up may still be on its way: the screen is what counts
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    a.post(UM_SEND_CLIPBOARD);
    a.window.reset();  // waits for the transfers
    EXPECT_EQ(client.screenText(false), "") << "an image types nothing";
    EXPECT_TRUE(client.pressedKeys().empty());
}

TEST_F(AgentGui, TheChatWindowSendsALineOnEnterAndBreaksItOnShiftEnter) {
    tw::sim::SimClient& client = runningWithFrenchClient();

    ASSERT_NE(views.trayIcon(), nullptr);
    views.trayIcon()->contextMenu()->findChild<QAction*>(QString::number(ID_TRAY_PASTE))->trigger();
    a.run(0);
    QWidget* chat = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QString::number(IDD_HOST_CHAT)) chat = widget;
    }
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(settle([&] { return chat->isVisible(); }));
    auto* input = chat->findChild<QPlainTextEdit*>(QString::number(IDC_CHAT_INPUT));
    auto* log = chat->findChild<QPlainTextEdit*>(QString::number(IDC_CHAT_LOG));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(log, nullptr);
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, modifiers, "\r");
        QApplication::sendEvent(input, &enter);
    };

    input->setPlainText(QString::fromUtf8("où"));
    input->moveCursor(QTextCursor::End);
    press(Qt::ShiftModifier);
    input->insertPlainText("et");
    EXPECT_EQ(input->toPlainText().toStdString(), "où\net");
    press(Qt::NoModifier);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_TRUE(std::regex_match(log->toPlainText().toStdString(), std::regex(R"(\[\d+:\d+:\d+\] où\net\n)")))
        << log->toPlainText().toStdString();
    EXPECT_TRUE(a.await([&] {
        QApplication::processEvents();
        return client.screenText(false) == "où\net\n";
    })) << client.screenText(false);

    // The input box's menu pastes the clipboard into it.
    QApplication::clipboard()->setText("collé");
    Q_EMIT input->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "chatMenu" && widget->isVisible()) menu = qobject_cast<QMenu*>(widget);
    }
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QString::number(ID_CHAT_PASTE))->trigger();
    EXPECT_EQ(input->toPlainText().toStdString(), "collé");

    chat->findChild<QPushButton*>(QString::number(IDC_CHAT_CLOSE))->click();
    a.run(0);
    EXPECT_TRUE(settle([&] { return !chat->isVisible(); }, 1000));
}

}  // namespace
