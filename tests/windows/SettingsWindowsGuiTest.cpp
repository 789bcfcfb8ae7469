// The settings windows in Qt on an X server of their own, driven through their controls (found by their
// identifiers) against the agent on a virtual dongle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "agent/core/windows/CKeyMapDlg.h"
#include "agent/core/windows/CSettingDlg.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/skin/QtAgentViews.h"
#include "tests/agent/QtControls.h"
#include "tests/windows/WindowRig.h"
// Last: the X server's header, whose macros clash with names above.
#include "tests/agent/QtTestEnvironment.h"
// X's event name, not Qt's.
#undef KeyPress

namespace {

using namespace tw::agent;

// X key codes of the keys the tests press.
constexpr int kKeyA = 38;
constexpr int kKeyQ = 24;
constexpr int kKeyHome = 110;

class SettingsGui : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        r.start(views);
        // Message boxes are answered with their default button once they show, and remembered.
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
            }
        });
        dismisser.start(20);
    }
    // Runs `script` once the modal window `dialog` is up (as the user would act in it).
    void whenShown(int dialog, std::function<void(QWidget&)> script) {
        auto* timer = new QTimer(&dismisser);
        QObject::connect(timer, &QTimer::timeout, [timer, dialog, script] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QString::number(dialog)) return;
            timer->stop();
            script(*modal);
            timer->deleteLater();
        });
        timer->start(20);
    }
    template <typename Widget>
    static Widget* find(QWidget& window, int id) {
        return findControl<Widget>(window, id);
    }

    WindowRig r{nullptr};
    TestViews views{r.a.runtime};
    QTimer dismisser;
    std::vector<std::string> boxes;
};

TEST_F(SettingsGui, KeyMapEditorMapsAKeyThroughItsControlsAndRegistersIt) {
    whenShown(IDD_KEYMAP, [&](QWidget& w) {
        auto* clients = find<QComboBox>(w, IDC_KEYMAP_CLIENT);
        EXPECT_EQ(clients->count(), 2);
        EXPECT_EQ(clients->currentText().toStdString(), "Bluetooth1");
        EXPECT_FALSE(find<QComboBox>(w, IDC_KEYMAP_FIXED)->isEnabled());
        // Ctrl+Alt+Q replaced by the fixed entry Alt+Control+Delete, for the first client.
        pressInField(find<QWidget>(w, IDC_KEYMAP_SOURCE), Qt::ControlModifier | Qt::AltModifier, kKeyQ);
        find<QRadioButton>(w, IDC_KEYMAP_BY_LIST)->click();
        find<QComboBox>(w, IDC_KEYMAP_FIXED)->setCurrentIndex(4);
        find<QPushButton>(w, IDC_KEYMAP_ADD)->click();
        // Ctrl+A replaced by Shift+Home typed in the replacement field, for the second client.
        clients->setCurrentIndex(1);
        auto* list = find<QTreeWidget>(w, IDC_KEYMAP_LIST);
        EXPECT_EQ(list->topLevelItemCount(), 0) << "only the chosen client's group shows";
        find<QRadioButton>(w, IDC_KEYMAP_BY_KEYS)->click();
        pressInField(find<QWidget>(w, IDC_KEYMAP_SOURCE), Qt::ControlModifier, kKeyA);
        auto* replacement = find<QWidget>(w, IDC_KEYMAP_REPLACEMENT);
        replacement->setFocus();
        pressInField(replacement, Qt::ShiftModifier, kKeyHome);
        find<QPushButton>(w, IDC_KEYMAP_ADD)->click();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Control+a");
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "Shift+Home");
        EXPECT_TRUE(find<QPushButton>(w, IDC_KEYMAP_DELETE)->isEnabled());
        find<QPushButton>(w, IDC_KEYMAP_REGISTER)->click();
    });
    EXPECT_EQ(CKeyMapDlg(*r.host, r.keyMap(), 0).DoModal(), IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{r.a.lang(str::kKeyMapSaved)});
    auto stored = r.storedKeyMap();
    stored->ActiveKeymapGrp(0);
    EXPECT_EQ(stored->GetMapKeyTo(0, 'Q'), 0xEFFF);
    stored->ActiveKeymapGrp(1);
    EXPECT_EQ(stored->GetMapKeyTo(0, 'A'), 0xEF50);
    EXPECT_EQ(stored->GetMapMaskTo(0, 'A'), 0x04);
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, SYSTEM_KeyMapNum), 1u) << "the rows of the list shown last";
}

TEST_F(SettingsGui, SettingsPagesChangeTheDongleThroughTheirControls) {
    whenShown(IDD_SETTINGS, [&](QWidget& w) {
        auto* pages = find<QStackedWidget>(w, IDC_SETTINGS_PAGE_AREA);
        EXPECT_FALSE(find<QWidget>(w, IDC_SETTINGS_DONGLES)->isVisible()) << "the dongle list stays hidden";
        EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), std::to_string(IDD_SET_BASIC));
        EXPECT_EQ(find<QLabel>(w, IDC_BASIC_HOTKEY)->text().toStdString(), "Shift+Up");
        find<QCheckBox>(w, IDC_BASIC_LED)->click();
        find<QRadioButton>(w, IDC_BASIC_SECOND_LANGUAGE)->click();
        find<QPushButton>(w, IDC_SETTINGS_INPUT_BUTTON)->click();
        EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), std::to_string(IDD_SET_INPUT));
        EXPECT_EQ(w.findChild<QLabel*>("title")->text().toStdString(), "- " + r.a.lang(str::kInputPage));
        find<QSlider>(w, IDC_INPUT_SENSITIVITY)->setValue(8);
        find<QPushButton>(w, IDC_SETTINGS_EXPERT_BUTTON)->click();
        EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), std::to_string(IDD_SET_EXPERT));
        find<QPushButton>(w, IDOK)->click();
    });
    EXPECT_EQ(CSettingDlg(*r.host, &r.keyMap(), {}).DoModal(), IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{r.a.lang(str::kLanguageChanged)});
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, SYSTEM_LEDOnOff), 2u);
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, SYSTEM_Lang), 2u);
    EXPECT_EQ(r.a.config.GetConfigValueDW(0, MOUSE_Sensitivity), 8u);
}

}  // namespace
