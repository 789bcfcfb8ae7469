// The special-key and pairing windows as the user sees them: the agent with its Qt views on an X server of
// its own, against a tw-dongle-sim daemon. Controls are found by their identifiers and driven with QTest;
// the agent's timers run on virtual time, the daemon and the device operations on real time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <deque>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/WindowStrings.h"
#include "agent/skin/QtAgentViews.h"
#include "agent/skin/QueuePump.h"
#include "lib/base/LangFormat.h"
#include "lib/base/Utf8Text.h"
#include "platform/input/VirtualKeys.h"
#include "platform/sys/IClock.h"
#include "tests/agent/AgentRig.h"
#include "tests/agent/QtTestEnvironment.h"
#include "tests/support/SimDaemonProcess.h"

// Xlib's KeyPress would hide Qt's event type of that name.
#undef KeyPress

namespace {

using namespace tw::agent;
using namespace std::chrono_literals;


const std::string kPhone = "11:22:33:44:55:66";

class PairingGui : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        ASSERT_TRUE(daemon.ok());
        // The device operations wait on the daemon's real time; the agent's own timers stay virtual.
        tw::sys::setProcessClock(nullptr);
        a.sim.devices.SetHidPort(port.get());
        a.viewsInUse = &views;
        QObject::connect(&driver, &QTimer::timeout, [this] { drive(); });
        driver.start(20);
    }
    void TearDown() override {
        driver.stop();
        pump.reset();
        // The agent lets go of the dongle before the daemon's port goes.
        a.window.reset();
        a.sim.devices.CloseDevices();
    }

    // The agent started on the daemon's dongle, with `clients` of its clients paired and in range.
    void start(int clients) {
        for (int i = 0; i < clients; ++i) daemon.ctl({"client-add", address(i)});
        a.startRunning();
        pump = std::make_unique<QueuePump>(*a.window, a.runtime, a.sim.clock);
    }
    static std::string address(int i) { return "11:22:33:44:55:6" + std::to_string(6 + i); }

    // What the user does once the window named `window` (its identifier or its class) is up.
    void then(const QString& window, std::function<void(QWidget*)> action) {
        steps.push_back({window, std::move(action)});
    }
    // The next message box is answered with `button`; boxes nobody scripted take their default button.
    void answer(QMessageBox::StandardButton button) {
        m_answers.push_back(button);
        steps.push_back({"box", {}});
    }
    void drive() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            boxes.push_back(box->text().toStdString());
            QAbstractButton* button = box->defaultButton();
            if (!steps.empty() && steps.front().first == "box") {
                button = box->button(m_answers.front());
                m_answers.pop_front();
                steps.pop_front();
            }
            button ? button->click() : box->accept();
            return;
        }
        if (steps.empty()) return;
        const QString want = steps.front().first;
        QWidget* target = nullptr;
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup->objectName() == want) target = popup;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->objectName() == want || want == w->metaObject()->className()))
                target = w;
        }
        if (target == nullptr) return;
        // Out of the timer's slot: the action may run modal loops in which the timer fires again.
        QTimer::singleShot(0, [action = std::move(steps.front().second), target] { action(target); });
        steps.pop_front();
    }
    // Lets Qt, the agent and the daemon work until `done`, polling the dongle as the polling thread does.
    template <typename Done>
    bool settle(Done done, int ms = 8000) {
        for (int waited = 0; waited < ms; waited += 20) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            a.poll();
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }
    bool boxShown(std::uint32_t number) const {
        const std::string text = a.lang(number);
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b == text; });
    }
    std::string clients() { return daemon.ctl({"clients"}); }
    std::wstring setting(ConfigList key) { return a.config.GetConfigValueSZ(0, key); }
    template <typename T>
    static T* control(QWidget* window, int id) {
        return window->findChild<T*>(QString::number(id));
    }
    static void click(QWidget* window, int id) { control<QPushButton>(window, id)->click(); }
    QWidget* topLevel(int id) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QString::number(id)) return w;
        return nullptr;
    }

    AgentRig a;
    SimDaemonProcess daemon{std::filesystem::path(TW_TEST_PROGRAM_DIR) / "tw-dongle-sim",
                            a.xdg.root() / "sim"};
    std::unique_ptr<tw::hid::IHidPort> port = daemon.port();
    TestViews views{a.runtime};
    std::unique_ptr<QueuePump> pump;
    QTimer driver;
    std::deque<std::pair<QString, std::function<void(QWidget*)>>> steps;
    std::vector<std::string> boxes;
    std::deque<QMessageBox::StandardButton> m_answers;
};

TEST_F(PairingGui, APinOfFourZerosPairsTheNewClientWhichThenConnects) {
    start(0);
    daemon.ctl({"client-new", kPhone, "--pin", "0000"});
    then("159", [](QWidget* pin) {
        QTest::keyClicks(control<QLineEdit>(pin, IDC_PIN_EDIT), "0000");
        click(pin, IDOK);
    });
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(settle([&] { return clients().find("connected") != std::string::npos; })) << clients();
    EXPECT_NE(clients().find(kPhone + "  paired slot 0"), std::string::npos) << clients();
    ASSERT_TRUE(settle([&] { return !a.window->IsPairingInProgress(); }));
    EXPECT_EQ(setting(HOTKEY_BDAddr1), L"11:22:33:44:55:66");
    // Timer 6 was killed with the connection: no countdown follows.
    a.run(10000);
    EXPECT_EQ(topLevel(IDD_PROG), nullptr);
}

TEST_F(PairingGui, TheCountdownRunsFrom175ToZeroAndRestartsTheModule) {
    start(0);
    daemon.ctl({"client-new", kPhone, "--pin", "0000"});
    then("159", [](QWidget* pin) {
        QTest::keyClicks(control<QLineEdit>(pin, IDC_PIN_EDIT), "9999");
        click(pin, IDOK);
    });
    std::vector<int> positions;
    then("230", [&](QWidget* prog) {
        auto* bar = control<QProgressBar>(prog, IDC_PROG_BAR);
        positions.push_back(bar->maximum());
        positions.push_back(bar->value());
        for (int s = 0; s < 175 && prog->isVisible(); ++s) {
            a.sim.clock.advance(1s);
            a.window->PumpMessages();
            positions.push_back(bar->value());
        }
    });
    a.post(WM_COMMAND, IDC_CONNECT_BUTTON);
    ASSERT_TRUE(settle([&] { return a.hooks().IsPinEntered(); }));
    a.run(5000);
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(positions[0], 180);
    EXPECT_EQ(positions[1], 175);
    EXPECT_EQ(positions.back(), 0);
    EXPECT_FALSE(a.window->IsPairingInProgress());
    EXPECT_EQ(clients().find("paired slot"), std::string::npos) << "the wrong PIN paired nothing";
    // The restarted module answers as running and paired with none.
    BTState state;
    ASSERT_EQ(a.sim.trans.Device_GetState(0, state), 0);
    EXPECT_EQ(state.wBcmStat >> 14, 2);
}

TEST_F(PairingGui, ClientSetupRefusesADuplicateHotkeyAndStoresNamesGroupsAndUnpairing) {
    start(3);
    ASSERT_TRUE(settle([&] { return !setting(HOTKEY_Client3).empty(); }));
    daemon.ctl({"client-connect", address(0)});
    ASSERT_TRUE(settle([&] { return a.hooks().ConnState(0) == CHookMgr::kStateConnected; }));
    a.post(UM_CLIENT_SETUP, 1, 0);
    QWidget* window = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(a.hooks().IsHotkeyEdit());
    EXPECT_FALSE(control<QLineEdit>(window, IDC_CLIENT_NAME[3])->isEnabled()) << "slot 4 is free";

    // Slot 2 gets the dongle's own hotkey, Shift+Up: refused, the window stays.
    auto* hotkey = control<QLineEdit>(window, IDC_CLIENT_HOTKEY[1]);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier, 111 /* X keycode of Up */, 0, 0);
    QApplication::sendEvent(hotkey, &up);
    EXPECT_EQ(hotkey->text().toStdString(), tw::Utf8FromWide(setting(HOTKEY_Name)));
    click(window, IDOK);
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) {
        return b == FormatLangText(a.lang(str::kHotkeyInUse), {tw::Utf8FromWide(setting(HOTKEY_Name))});
    }));
    EXPECT_EQ(topLevel(IDD_SET_CLIENT), window);
    click(window, IDCANCEL);
    a.run(0);

    // A name alone: stored, the client stays connected.
    a.post(UM_CLIENT_SETUP, 1, 0);
    window = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(window, nullptr);
    control<QLineEdit>(window, IDC_CLIENT_NAME[0])->setText("Phone");
    click(window, IDOK);
    a.run(0);
    EXPECT_EQ(setting(HOTKEY_Alias1), L"Phone");
    EXPECT_NE(clients().find(address(0) + "  paired slot 0  in range  connected"), std::string::npos)
        << clients();

    // A group alone: stored, and the client is disconnected to take it.
    a.post(UM_CLIENT_SETUP, 1, 0);
    window = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(window, nullptr);
    control<QComboBox>(window, IDC_CLIENT_GROUP[0])->setCurrentIndex(2);
    click(window, IDOK);
    a.run(0);
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup1), 2u);
    EXPECT_EQ(clients().find("connected"), std::string::npos) << clients();

    // Unpairing slot 3, after Yes: gone from the dongle and from the settings.
    a.post(UM_CLIENT_SETUP, 1, 0);
    window = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(window, nullptr);
    answer(QMessageBox::Yes);
    click(window, IDC_CLIENT_UNPAIR[2]);
    EXPECT_TRUE(boxShown(str::kUnpairQuestion));
    EXPECT_NE(clients().find(address(2) + "  not paired"), std::string::npos) << clients();
    EXPECT_EQ(setting(HOTKEY_Client3), L"");
    EXPECT_EQ(a.config.GetConfigValueDW(0, HOTKEY_SpcKeyGroup3), 0u);
    EXPECT_FALSE(control<QPushButton>(window, IDC_CLIENT_UNPAIR[2])->isEnabled());
    click(window, IDCANCEL);
    a.run(0);
    EXPECT_FALSE(a.hooks().IsHotkeyEdit());
}

// A hotkey is named by the modifiers its key was pressed with, though they are let go in the keyboard
// (as xdotool does under load) before the window gets to the key.
TEST_F(PairingGui, ClientHotkeyTakesTheModifiersItsKeyWasPressedWith) {
    start(1);
    ASSERT_TRUE(settle([&] { return !setting(HOTKEY_Client1).empty(); }));
    a.post(UM_CLIENT_SETUP, 1, 0);
    QWidget* window = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(window, nullptr);
    auto* hotkey = control<QLineEdit>(window, IDC_CLIENT_HOTKEY[0]);
    ASSERT_FALSE(a.keyboard.isKeyDown(tw::input::vk::Control));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier, 68 /* X keycode of F2 */, 0, 0);
    QApplication::sendEvent(hotkey, &f2);
    EXPECT_EQ(hotkey->text().toStdString(), "Control+F2");
    click(window, IDOK);
    a.run(0);
    EXPECT_EQ(setting(HOTKEY_Client1), L"Control+F2");
}

// The modeless windows end through the agent, from the title bar's close button and from Escape alike, and
// the agent's closing tells it nothing again: the same window opened at once afterwards stays open.
TEST_F(PairingGui, ModelessWindowsEndThroughTheAgentOnce) {
    start(1);
    const std::pair<int, std::function<void()>> windows[] = {
        {IDD_NEW_BT, [&] { a.post(UM_NEW_CLIENT); }},
        {IDD_SET_CLIENT, [&] { a.post(UM_CLIENT_SETUP, 1, 0); }},
        {IDD_SPECIAL_KEY_TEST, [&] { a.post(WM_COMMAND, ID_TRAY_TEST); }},
    };
    for (const auto& [dialog, open] : windows) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "dialog " << dialog << (escape ? ", Escape" : ", close button"));
            open();
            QPointer<QWidget> first = topLevel(dialog);
            ASSERT_NE(first, nullptr);
            if (escape) {
                QTest::keyClick(first, Qt::Key_Escape);
            } else {
                first->close();
            }
            open();
            a.run(0);
            EXPECT_TRUE(first.isNull()) << "the agent let the window go";
            QWidget* second = topLevel(dialog);
            ASSERT_NE(second, nullptr) << "the window opened again was closed";
            second->close();
            a.run(0);
            EXPECT_EQ(topLevel(dialog), nullptr);
        }
    }
    EXPECT_FALSE(a.hooks().IsHotkeyEdit());
}

// "Bluetooth devices..." on the settings window's Expert page opens the client set-up while the settings
// window is still open: the set-up window, not the modal window under it, takes the user's keys.
TEST_F(PairingGui, ClientSetupOpenedFromTheExpertPageTakesInput) {
    start(1);
    bool setupIsModal = false;
    std::string typed;
    then(QString::number(IDD_SETTINGS), [](QWidget* settings) {
        click(settings, IDC_SETTINGS_EXPERT_BUTTON);
        // The Input page has a button of the same number.
        click(control<QWidget>(settings, IDD_SET_EXPERT), IDC_EXPERT_CLIENTS);
    });
    then(QString::number(IDD_SET_CLIENT), [&](QWidget* setup) {
        setupIsModal = QApplication::activeModalWidget() == setup;
        // Typed into the window as the X server hands keys over: Qt drops them for a window a modal one blocks.
        auto* name = control<QLineEdit>(setup, IDC_CLIENT_NAME[0]);
        name->clear();
        name->setFocus();
        for (const char key : std::string_view("phone")) QTest::keyClick(setup->windowHandle(), key);
        typed = name->text().toStdString();
        click(setup, IDCANCEL);
    });
    then(QString::number(IDD_SETTINGS), [](QWidget* settings) { click(settings, IDCANCEL); });
    a.post(WM_COMMAND, ID_TRAY_SETTINGS);
    EXPECT_TRUE(setupIsModal);
    EXPECT_EQ(typed, "phone");
    a.run(0);
    EXPECT_EQ(topLevel(IDD_SET_CLIENT), nullptr);
    EXPECT_EQ(topLevel(IDD_SETTINGS), nullptr);
}

TEST_F(PairingGui, GroupEditorTakesPresetFourAndSavesOnlyAfterYes) {
    const std::wstring group1 = L"1,25,255,255,255,255,255,255,255,255,255,255,255,";
    a.configure(SPECIAL_Group1, group1);
    start(1);
    const std::wstring before = setting(SPECIAL_Group2);
    const std::filesystem::path thirteen = a.xdg.root() / "thirteen.pfx";
    std::ofstream(thirteen) << "1,2,3,4,5,6,7,8,9,10,11,12,,\n";
    std::vector<std::string> cells;
    std::string tip;
    std::string code25;
    auto rowMenu = [](QWidget* editor, int row) {
        auto* list = editor->findChild<QTableWidget*>("specialKeyList");
        const QRect cell = list->visualRect(list->model()->index(row, kNameColumn));
        Q_EMIT list->customContextMenuRequested(cell.center());
    };
    auto choose = [](const char* item) {
        return [item](QWidget* menu) {
            // As a click does: the menu closes, then its item acts.
            QAction* action = menu->findChild<QAction*>(item);
            menu->close();
            action->trigger();
        };
    };
    then(QString::number(IDD_SPECIAL_KEY), [&](QWidget* editor) {
        rowMenu(editor, 1);
        auto* list = editor->findChild<QTableWidget*>("specialKeyList");
        for (int f = 0; f < 12; ++f)
            cells.push_back(list->item(1, kFirstKeyColumn + f)->text().toStdString());
        tip = list->item(1, kFirstKeyColumn)->toolTip().toStdString();
        code25 = list->item(0, kFirstKeyColumn)->text().toStdString();
        // A preset file whose line has thirteen commas is refused.
        rowMenu(editor, 0);
        answer(QMessageBox::No);
        click(editor, IDOK);
        click(editor, IDOK);
    });
    then("presetMenu", choose("preset4"));
    then("presetMenu", choose("preset6"));
    then("QFileDialog", [&](QWidget* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        // Typed into its name field, as a user does.
        files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(thirteen.string()));
        QMetaObject::invokeMethod(files, "accept");
    });
    a.post(UM_CLIENT_SETUP, 1, 0);
    QWidget* setup = topLevel(IDD_SET_CLIENT);
    ASSERT_NE(setup, nullptr);
    click(setup, IDC_CLIENT_SPECIAL_KEYS);
    EXPECT_EQ(cells,
              (std::vector<std::string>{"16", "1", "0", "12", "17", "13", "5", "", "4", "9", "11", "10"}));
    EXPECT_EQ(tip, "Home");
    EXPECT_EQ(code25, "0") << "codes from 20 up show as 0";
    EXPECT_TRUE(boxShown(str::kNotPresetFile));
    EXPECT_TRUE(boxShown(str::kSaveSpecialKeys));
    EXPECT_EQ(setting(SPECIAL_Group1), group1) << "the refused file changed nothing, 25 stays 25";
    // No to the first OK wrote nothing; the second OK took the default Yes.
    EXPECT_NE(before, L"0,16,1,0,12,17,13,5,255,4,9,11,10,");
    EXPECT_EQ(setting(SPECIAL_Group2), L"0,16,1,0,12,17,13,5,255,4,9,11,10,");
    click(setup, IDCANCEL);
    a.run(0);
}

TEST_F(PairingGui, ExpertKeyboardThenMouseThenOkLoadsFunctionFour) {
    start(0);
    BDAddr before{};
    ASSERT_EQ(a.bcm.ReadOwnAddress(0, before), 0);
    then(QString::number(IDD_SETTINGS), [](QWidget* settings) {
        click(settings, IDC_SETTINGS_EXPERT_BUTTON);
        control<QRadioButton>(settings, IDC_EXPERT_FUNCTION[2])->click();
        control<QRadioButton>(settings, IDC_EXPERT_FUNCTION[3])->click();
        click(settings, IDOK);
    });
    a.post(WM_COMMAND, ID_TRAY_SETTINGS);
    EXPECT_TRUE(boxShown(str::kDeviceFunctionQuestion));
    EXPECT_TRUE(boxShown(str::kDeviceFunctionChanged));
    EXPECT_EQ(a.config.GetConfigValueDW(0, SYSTEM_DeviceFunc), 4u);
    BDAddr after{};
    ASSERT_EQ(a.bcm.ReadOwnAddress(0, after), 0);
    EXPECT_EQ(after[0], static_cast<std::uint8_t>(before[0] + 1));
}

}  // namespace
