// Forwarding with the agent's Qt views on an X server of its own: a key mapping made in the key-map editor
// reaching a virtual client, and the lock-state window and mini bar that forwarding keeps hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "agent/core/AgentIds.h"
#include "agent/core/windows/IHiddenPanelViews.h"
#include "agent/core/windows/IKeyMapView.h"
#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/SettingsStrings.h"
#include "platform/input/VirtualKeys.h"
#include "tests/agent/ForwardingRig.h"
#include "tests/agent/QtControls.h"
// Last: the X server's header, whose macros clash with names above.
#include "tests/agent/QtTestEnvironment.h"
#undef KeyPress

namespace {

using namespace tw::agent;
namespace vk = tw::input::vk;

class ForwardingGui : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        f.a.viewsInUse = &views;
        QObject::connect(&driver, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
                return;
            }
            if (!steps.empty() && modal && modal->objectName() == QString::number(steps.front().first)) {
                // Out of the timer's slot: the step may open a modal window of its own.
                QTimer::singleShot(0, [step = std::move(steps.front().second), modal] { step(*modal); });
                steps.erase(steps.begin());
            }
        });
        driver.start(20);
    }

    // What the user does once the modal window `dialog` is up.
    void when(int dialog, std::function<void(QWidget&)> step) { steps.emplace_back(dialog, std::move(step)); }
    template <typename Widget>
    static Widget* find(QWidget& window, int id) {
        return findControl<Widget>(window, id);
    }
    static QWidget* topLevel(int dialog) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QString::number(dialog)) return w;
        return nullptr;
    }
    // Whether the X server has the window on the screen; made native first, so the server knows it.
    static bool mappedOnX(QWidget* window) {
        const auto id = static_cast<Window>(window->winId());
        QApplication::processEvents();
        Display* display = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
        XWindowAttributes attributes{};
        XSync(display, False);
        return XGetWindowAttributes(display, id, &attributes) != 0 && attributes.map_state != IsUnmapped;
    }

    ForwardingRig f;
    TestViews views{f.a.runtime};
    QTimer driver;
    std::vector<std::pair<int, std::function<void(QWidget&)>>> steps;
    std::vector<std::string> boxes;
};

// The user maps Ctrl+A to Shift+Home for the first client in the key-map editor opened from the settings
// window's Input page and registers it; forwarded, Ctrl+A arrives as Shift+Home.
TEST_F(ForwardingGui, AKeyMappedInTheEditorChangesWhatTheClientReceives) {
    constexpr int kKeyA = 38;
    constexpr int kKeyHome = 110;
    f.a.startRunning();
    when(IDD_SETTINGS, [](QWidget& settings) {
        find<QPushButton>(settings, IDC_SETTINGS_INPUT_BUTTON)->click();
        QWidget* input = find<QWidget>(settings, IDD_SET_INPUT);
        // The key map is in use (it is by default); the editor's button works only then.
        auto* use = find<QCheckBox>(*input, IDC_INPUT_KEYMAP_USE);
        if (!use->isChecked()) use->click();
        find<QPushButton>(*input, IDC_INPUT_KEYMAP)->click();
    });
    when(IDD_KEYMAP, [this](QWidget& editor) {
        find<QRadioButton>(editor, IDC_KEYMAP_BY_KEYS)->click();
        pressInField(find<QWidget>(editor, IDC_KEYMAP_SOURCE), Qt::ControlModifier, kKeyA);
        auto* replacement = find<QWidget>(editor, IDC_KEYMAP_REPLACEMENT);
        replacement->setFocus();
        pressInField(replacement, Qt::ShiftModifier, kKeyHome);
        find<QPushButton>(editor, IDC_KEYMAP_ADD)->click();
        find<QPushButton>(editor, IDC_KEYMAP_REGISTER)->click();
    });
    when(IDD_SETTINGS, [](QWidget& settings) { find<QPushButton>(settings, IDOK)->click(); });
    f.a.post(WM_COMMAND, ID_TRAY_SETTINGS);
    EXPECT_TRUE(steps.empty()) << "a window the test waited for never came";
    EXPECT_EQ(boxes, std::vector<std::string>{f.a.lang(str::kKeyMapSaved)});

    f.a.connect(0);
    ASSERT_TRUE(f.a.session().IsForwarding());
    ASSERT_TRUE(f.a.session().IsKeyMapOn());
    f.press(vk::LControl, 0x1D);
    f.press('A', 0x1E);
    f.release('A', 0x1E);
    f.release(vk::LControl, 0x1D);
    // Control down and up, then Shift down, Home (usage 0x4A) down and up, Shift up.
    EXPECT_EQ(f.words(), (std::vector<std::uint16_t>{0x2601, 0x2701, 0x2602, 0x244A, 0x254A, 0x2702}));
    EXPECT_TRUE(f.client().pressedKeys().empty());
}

// Forwarding makes the lock-state window and the mini bar once and never shows them; the lock-state
// thread's labels and the client's special-key group reach them all the same.
TEST_F(ForwardingGui, LockStateWindowAndMiniBarFollowTheClientWithoutShowing) {
    // The first client, in its slot as an earlier run left it, with special-key group 2.
    f.a.configure(HOTKEY_Client1, std::wstring(L"Control+F1"));
    f.a.configure(HOTKEY_BDAddr1, std::wstring(L"11:22:33:44:55:66"));
    f.a.configure(HOTKEY_SpcKeyGroup1, 2);
    f.startForwarding();
    QWidget* lockWindow = topLevel(IDD_LOCK_STATE);
    QWidget* miniBar = topLevel(IDD_MINIBAR);
    ASSERT_NE(lockWindow, nullptr);
    ASSERT_NE(miniBar, nullptr);
    auto values = [&] {
        std::vector<std::string> texts;
        for (int id : {IDC_LOCK_NUM_VALUE, IDC_LOCK_CAPS_VALUE, IDC_LOCK_SCROLL_VALUE})
            texts.push_back(find<QLabel>(*lockWindow, id)->text().toStdString());
        return texts;
    };
    const std::string on = f.a.lang(str::kLockOn), off = f.a.lang(str::kLockOff);
    EXPECT_EQ(values(), (std::vector<std::string>{off, off, off}));
    EXPECT_EQ(find<QLabel>(*miniBar, IDC_MINIBAR_TEXT)->text().toStdString(), "Ctrl+3");

    f.client().setLockLamps(tw::sim::kCapsLockLamp | tw::sim::kScrollLockLamp);
    f.a.poll();
    f.a.window->LockDialog()->Cycle();
    f.a.run(0);
    EXPECT_EQ(values(), (std::vector<std::string>{off, on, on}));

    // Back on the PC the window keeps its last texts; forwarding again makes no second window.
    f.a.post(UM_SET_FORWARDING, 0);
    f.a.settle();
    f.client().setLockLamps(0);
    f.a.poll();
    f.a.window->LockDialog()->Cycle();
    f.a.run(0);
    EXPECT_EQ(values(), (std::vector<std::string>{off, on, on}));
    f.a.post(UM_SET_FORWARDING, 1);
    ASSERT_TRUE(f.awaitForwarding(true));
    int made = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        made += w->objectName() == QString::number(IDD_MINIBAR);
    EXPECT_EQ(made, 1);

    for (QWidget* window : {lockWindow, miniBar}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(mappedOnX(window));
    }
}

}  // namespace
