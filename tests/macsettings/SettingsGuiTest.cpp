// The settings sheet's pages and sheets as Qt windows on a private X server, driven through their widgets
// with the controller on a virtual dongle: hotkeys in use, the key-map overwrite question, the dongle's
// name, and the update's choices against a local HTTPS server.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <deque>
#include <functional>

#include "lib/keys/KeyMapV20.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "tests/update/UpdateRig.h"
// Last: it brings X11's macros.
#include "tests/mac/MacGuiFixture.h"

// Xlib's name for the event would hide Qt's.
#undef KeyPress
#undef KeyRelease
#undef FocusIn

namespace {

// X keycodes of the keys the cases press.
constexpr quint32 kControlKey = 37, kF2Key = 68, kCKey = 54, kSuperKey = 133, kXKey = 53;

// The sheets are modal and run their own loops: what the test does inside them goes through steps, each
// tried every 20 ms on the innermost modal window until it reports done.
class SettingsGui : public MacGui {
  protected:
    void SetUp() override {
        MacGui::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (!steps.empty() && steps.front()()) steps.pop_front();
        });
        driver.start(20);
    }

    // The innermost modal window if it is `name`.
    static QWidget* modal(const char* name) {
        QWidget* window = QApplication::activeModalWidget();
        return window && window->objectName() == name ? window : nullptr;
    }
    static void press(QWidget* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }
    // Key presses and releases in a capture field, as X reports them (keycode, press).
    static void keys(QWidget* field, std::initializer_list<std::pair<quint32, bool>> strokes) {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &focus);
        for (const auto& [keycode, down] : strokes) {
            QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                            keycode, 0, 0);
            QApplication::sendEvent(field, &event);
        }
    }
    QWidget* openSettings() {
        click(main, "settingsButton");
        QWidget* sheet = find("settingsSheet");
        EXPECT_TRUE(sheet && settle([&] { return sheet->isVisible(); }));
        return sheet;
    }
    void page(QWidget* sheet, const char* name) {
        auto* pages = sheet->findChild<QTabWidget*>("settingsPages");
        pages->setCurrentWidget(sheet->findChild<QWidget*>(name));
    }
    // Clicks a button that opens a modal sheet; returns once the steps have closed it.
    void openModal(QWidget* in, const char* button) {
        auto* widget = in->findChild<QPushButton*>(button);
        ASSERT_NE(widget, nullptr) << button;
        widget->click();
        EXPECT_TRUE(steps.empty()) << steps.size() << " steps not done in " << button;
        steps.clear();
    }
    void configureClients() {
        m.configure(HOTKEY_Client1, L"Control+F1");
        m.configure(HOTKEY_Client2, L"Control+F2");
        m.configure(HOTKEY_Alias1, L"Phone");
    }

    QTimer driver;
    std::deque<std::function<bool()>> steps;
};

TEST_F(SettingsGui, DisconnectHotkeyOfClientTwoIsRefusedAndTheSheetStays) {
    configureClients();
    QWidget* sheet = openSettings();
    ASSERT_NE(sheet, nullptr);
    bool stayed = false;
    steps = {[&] {
                 QWidget* hotkeys = modal("hotkeySheet");
                 if (!hotkeys) return false;
                 hotkeys->findChild<QCheckBox*>("hotkeyDisconnectUse")->setChecked(true);
                 QWidget* field = hotkeys->findChild<QLineEdit*>("hotkeyDisconnect");
                 keys(field, {{kControlKey, true}, {kF2Key, true}, {kF2Key, false}, {kControlKey, false}});
                 EXPECT_EQ(static_cast<QLineEdit*>(field)->text().toStdString(), "Control+F2");
                 press(hotkeys->findChild<QPushButton*>("hotkeyOk"));
                 return true;
             },
             [&] {
                 QWidget* hotkeys = modal("hotkeySheet");
                 if (!hotkeys || boxes.empty()) return false;
                 stayed = true;
                 press(hotkeys->findChild<QPushButton*>("hotkeyCancel"));
                 return true;
             }};
    openModal(sheet->findChild<QWidget*>("basicPage"), "basicHotkeyButton");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes, std::vector<std::string>{m.text("IDS_HOTKEY_OVERLAP")});
    EXPECT_EQ(m.config.GetConfigValueDW(0, HOTKEY_DiscUse), 0u);
    click(sheet, "settingsCancel");
}

TEST_F(SettingsGui, KeyMapOverwriteAnsweredNoLeavesTheList) {
    configureClients();
    CKeyMapV20 keyMap{m.memory, m.config, m.notices, m.texts};
    m.context.keyMap = &keyMap;
    QWidget* sheet = openSettings();
    ASSERT_NE(sheet, nullptr);
    page(sheet, "inputPage");
    std::vector<std::string> rows;
    const auto add = [&](quint32 target) {
        return [&, target] {
            QWidget* keyMapSheet = modal("keyMapSheet");
            if (!keyMapSheet) return false;
            keys(keyMapSheet->findChild<QLineEdit*>("keyMapSource"),
                 {{kSuperKey, true}, {kCKey, true}, {kCKey, false}, {kSuperKey, false}});
            keys(keyMapSheet->findChild<QLineEdit*>("keyMapReplacement"),
                 {{kControlKey, true}, {target, true}});
            press(keyMapSheet->findChild<QPushButton*>("keyMapAdd"));
            return true;
        };
    };
    steps = {add(kCKey), add(kXKey), [&] {
                 QWidget* keyMapSheet = modal("keyMapSheet");
                 if (!keyMapSheet || boxes.empty()) return false;
                 auto* list = keyMapSheet->findChild<QTreeWidget*>("keyMapList");
                 for (int i = 0; i < list->topLevelItemCount(); ++i) {
                     rows.push_back(list->topLevelItem(i)->text(0).toStdString() + " > " +
                                    list->topLevelItem(i)->text(1).toStdString());
                 }
                 press(keyMapSheet->findChild<QPushButton*>("keyMapCancel"));
                 return true;
             }};
    openModal(sheet->findChild<QWidget*>("inputPage"), "inputKeyMap");
    EXPECT_EQ(boxes, std::vector<std::string>{m.text("IDS_KEYMAP_OVERWRITE")});
    EXPECT_EQ(rows, std::vector<std::string>{"Win+c > Control+c"});
    click(sheet, "settingsCancel");
    m.context.keyMap = nullptr;
}

TEST_F(SettingsGui, FifteenCharacterNameIsTakenAndSixteenRefused) {
    answer = "IDS_BUTTON_YES";
    QWidget* sheet = openSettings();
    ASSERT_NE(sheet, nullptr);
    page(sheet, "expertPage");
    auto* name = sheet->findChild<QLineEdit*>("expertName");
    name->setText("Sixteen chars!!!");
    click(sheet, "expertNameChange");
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_DeviceName), L"Vandro Air");
    name->setText("Fifteen chars!!");
    click(sheet, "expertNameChange");
    EXPECT_EQ(boxes,
              (std::vector<std::string>{m.text("IDS_EXPERT_NAME_CHG"), m.text("IDS_EXPERT_NAME_EXCEED"),
                                        m.text("IDS_EXPERT_NAME_CHG"), m.text("IDS_EXPERT_NAME_CHG_OK")}));
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_DeviceName), L"Fifteen chars!!");
    click(sheet, "settingsCancel");
}

// The update sheet against the update rig's server (local HTTPS, the test's release key).
class UpdateGui : public SettingsGui {
  protected:
    void SetUp() override {
        SettingsGui::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        settings->http = http.get();
        settings->releaseKey = rig.key;
        settings->updateServer = rig.BaseUrl(rig.server);
        settings->downloadRoot = rig.temp.path() / "cache";
        settings->starter = &starter;
        settings->endForUpdate = [this] { ended = true; };
    }
    // Opens the update sheet from the Info page, runs `inside` (if any) on it until it reports done, and
    // returns once the sheet has closed.
    void update(std::function<bool(QWidget*)> inside) {
        QWidget* sheet = openSettings();
        page(sheet, "infoPage");
        if (inside) {
            steps = {[inside] {
                QWidget* update = modal("updateSheet");
                return update && inside(update);
            }};
        }
        openModal(sheet->findChild<QWidget*>("infoPage"), "infoUpdate");
        click(sheet, "settingsCancel");
    }
    static std::string message(QWidget* update) {
        return update->findChild<QLabel*>("updateMessage")->text().toStdString();
    }
    static bool enabled(QWidget* update, const char* button) {
        return update->findChild<QPushButton*>(button)->isEnabled();
    }

    class Rig : public UpdateRig {
        void TestBody() override {}
    } rig;
    std::unique_ptr<tw::net::CurlHttpClient> http = rig.Client();
    tw::sys::SpawnProgramStarter starter;
    bool ended = false;
};

TEST_F(UpdateGui, NewerTempReleaseIsOfferedAndWithoutItsFilesTheDownloadFails) {
    m.configure(SYSTEM_PrevVersion, L"2.4.0.0");
    rig.Write(rig.base / "temp.txt", "2.4.1.0");
    rig.VersionText("2.4.0.1");
    update([&](QWidget* sheet) {
        if (!enabled(sheet, "updateDo")) return false;
        EXPECT_EQ(message(sheet), m.text("IDS_UPDATE_MSG10"));
        // The temp release's folder 2410 is not on the server.
        press(sheet->findChild<QPushButton*>("updateDo"));
        steps.push_back([this] {
            QWidget* sheet = modal("updateSheet");
            if (!sheet || message(sheet) != m.text("IDS_UPDATE_MSG3")) return false;
            EXPECT_TRUE(enabled(sheet, "updateDo") && enabled(sheet, "updateCancel"));
            answer = "IDS_BUTTON_YES";
            press(sheet->findChild<QPushButton*>("updateCancel"));
            return true;
        });
        return true;
    });
    EXPECT_FALSE(ended);
    EXPECT_EQ(m.config.GetConfigValueDW(0, SYSTEM_Boot), 0u);
}

TEST_F(UpdateGui, InstalledTempReleaseTurnsToUpdateTxtWhoseReleaseIsStarted) {
    m.configure(SYSTEM_PrevVersion, L"2.4.0.1");
    rig.Write(rig.base / "temp.txt", "2.4.1.0");
    rig.VersionText("2.4.0.2");
    const std::filesystem::path release = rig.base / "2402";
    rig.Write(release / "Tarnwick_Update", kUpdaterStandIn);
    rig.Write(release / "list_linux.txt", "Tarnwick_Update,");
    std::string publicHex;
    ASSERT_EQ(tw::release::SignRelease(release, "2.4.0.2", rig.keyFile, publicHex), "");
    update([&](QWidget* sheet) {
        if (!enabled(sheet, "updateDo")) return false;
        press(sheet->findChild<QPushButton*>("updateDo"));
        steps.push_back([this] {
            // The program would end here; the test closes the sheet.
            auto* sheet = qobject_cast<QDialog*>(modal("updateSheet"));
            if (!ended || !sheet) return false;
            QMetaObject::invokeMethod(
                sheet, [sheet] { sheet->done(QDialog::Rejected); }, Qt::QueuedConnection);
            return true;
        });
        return true;
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(UpdateRig::StartedIn(rig.temp.path() / "cache" / "2402"),
              (rig.temp.path() / "cache" / "2402").string());
    EXPECT_EQ(m.config.GetConfigValueDW(0, SYSTEM_Boot), 1u);
    EXPECT_EQ(m.config.GetConfigValueSZ(0, SYSTEM_PrevVersion), L"2.4.0.1");
}

TEST_F(UpdateGui, RunningVersionInBothFilesEndsWithMessageTwelve) {
    m.configure(SYSTEM_PrevVersion, L"2.4.0.0");
    rig.Write(rig.base / "temp.txt", "2.4.0.1");
    rig.VersionText("2.4.0.1");
    answer = "IDS_BUTTON_OK";
    // The sheet closes by itself.
    update({});
    EXPECT_EQ(boxes, std::vector<std::string>{m.text("IDS_UPDATE_MSG12")});
}

}  // namespace
