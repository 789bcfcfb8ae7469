// TarnwickMac's Qt windows on a private X server, driven through their widgets, with the controller on a
// virtual dongle and virtual time: the main window's labels, the text window's Return and line breaks, the
// pairing sheet, the settings sheet and the exit question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "tests/mac/MacGuiFixture.h"

TEST_F(MacGui, TheMainWindowShowsTheDongleAndTheAgentsState) {
    EXPECT_EQ(main->windowTitle().toStdString(), m.text("IDS_APP_TITLE_VAND"));
    EXPECT_EQ(label("usbState"), m.text("IDS_CONN_CONNECTED"));
    EXPECT_EQ(label("bluetoothState"), m.text("IDS_CONN_DISCONNECT"));
    EXPECT_EQ(label("keyMapState"), m.text("IDS_STATE_ACTIVE"));
    EXPECT_EQ(label("hotkeyState"), "Shift+Up");
    EXPECT_EQ(main->findChild<QPushButton*>("connectButton")->text().toStdString(),
              m.text("IDS_BUTTON_CONNECTION"));
    m.writeState("3");
    run(500);
    EXPECT_EQ(label("bluetoothState"), m.text("IDS_CONN_CONNECTED"));
}

TEST_F(MacGui, ReturnSendsTheTextAndShiftOrAltReturnBreaksTheLine) {
    m.sim.bus.dongle(0).module().clientConnects(AgentRig::kPhone);
    run(200);
    tw::sim::SimClient& client = *m.sim.bus.dongle(0).module().client(AgentRig::kPhone);
    click(main, "textButton");
    QWidget* window = find("textWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(settle([&] { return window->isVisible(); }));
    auto* input = window->findChild<QPlainTextEdit*>("textInput");
    auto* output = window->findChild<QPlainTextEdit*>("textOutput");
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, modifiers, "\r");
        QApplication::sendEvent(input, &enter);
    };
    input->setPlainText("a");
    input->moveCursor(QTextCursor::End);
    press(Qt::ShiftModifier);
    press(Qt::AltModifier);
    input->insertPlainText("b");
    EXPECT_EQ(input->toPlainText().toStdString(), "a\n\nb");
    EXPECT_TRUE(output->toPlainText().isEmpty());
    press(Qt::NoModifier);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_EQ(output->toPlainText().toStdString(), "a\n\nb");
    EXPECT_TRUE(settle([&] { return client.screenText(false) == "a\n\nb\n"; })) << client.screenText(false);
    EXPECT_TRUE(settle([&] { return !window->findChild<QPushButton*>("textStop")->isEnabled(); }));
}

TEST_F(MacGui, ThePairingSheetTypesThePinAndClosesWhenTheClientConnects) {
    const BDAddr phone2 = AgentRig::client(1);
    m.sim.bus.dongle(0).module().addClient(phone2, "0000", false);
    click(main, "connectButton");
    QWidget* sheet = find("pairingSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settle([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowTitle().toStdString(), m.text("IDS_PINCODE_TITLE"));
    EXPECT_FALSE(m.agent.running);
    sheet->findChild<QLineEdit*>("pinField")->setText("0000");
    click(sheet, "pairingOk");
    EXPECT_FALSE(sheet->findChild<QPushButton*>("pairingOk")->isEnabled());
    run(3000);
    EXPECT_TRUE(settle([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(m.sim.bus.dongle(0).module().connectedClient(), phone2);
    EXPECT_TRUE(m.agent.running);
}

TEST_F(MacGui, TheSettingsSheetHasFourPagesAndCancelStartsTheAgent) {
    click(main, "settingsButton");
    QWidget* sheet = find("settingsSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settle([&] { return sheet->isVisible(); }));
    EXPECT_FALSE(m.agent.running);
    auto* pages = sheet->findChild<QTabWidget*>("settingsPages");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0).toStdString(), m.text("IDS_SETTING_BASIC"));
    EXPECT_EQ(pages->tabText(3).toStdString(), m.text("IDS_SETTING_INFO"));
    click(sheet, "settingsCancel");
    EXPECT_TRUE(settle([&] { return !sheet->isVisible(); }));
    EXPECT_TRUE(m.agent.running);
}

TEST_F(MacGui, ClosingTheMainWindowAsksAndNoKeepsItOpen) {
    main->close();
    EXPECT_TRUE(settle([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{m.text("IDS_MAIN_EXIT")});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(views.exitCode, -1);
    answer = "IDS_BUTTON_YES";
    main->close();
    EXPECT_TRUE(settle([&] { return views.exitCode == 0; }));
    EXPECT_FALSE(m.agent.running);
}
