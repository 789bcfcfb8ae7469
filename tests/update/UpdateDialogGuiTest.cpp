// The update dialog and the link window with their Qt views on an X server of their own, the agent on a
// virtual dongle and virtual time, against release folders on a local HTTPS server: what the user sees
// and clicks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/ITickerView.h"
#include "agent/core/updates/IUpdateView.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AppSettings.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "platform/sys/SystemLanguage.h"
#include "tests/agent/AgentRig.h"
#include "tests/agent/QtTestEnvironment.h"
#include "tests/update/UpdateRig.h"

namespace {

using namespace tw::agent;

constexpr char kDownloadPage[] = "https://downloads.test/tarnwick/";

// The agent with Qt views on one virtual dongle, set to check the local server with the test's release
// key. While a dialog is open a timer plays the user: it moves virtual time on, answers message boxes
// with their default button, and does what `user` says with the update dialog.
class UpdateDialogGui : public UpdateRig {
  protected:
    void SetUp() override {
        if (!QtEnvironment::application) GTEST_SKIP() << "no Xvfb or trayer";
        a.context.systemLanguage = systemLanguage;
        a.viewsInUse = &views;
        a.context.http = client.get();
        a.context.programStarter = &starter;
        CAppSettings settings(CAppSettings::userFile());
        settings.Write(L"Update", L"Server", Wide(BaseUrl(server)));
        settings.Write(L"Update", L"ReleaseKey", Wide(keyHex));
        settings.Write(L"Update", L"DownloadPage", Wide(kDownloadPage));
        VersionText("2.1.0.1");
        a.addDongle();
        a.startRunning();
        QObject::connect(&hand, &QTimer::timeout, [this] { Turn(); });
        hand.start(10);
    }

    static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    void Turn() {
        a.sim.clock.advance(std::chrono::milliseconds(10));
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdString());
            box->defaultButton() != nullptr ? box->defaultButton()->click() : box->accept();
            return;
        }
        if (modal == nullptr || modal->objectName() != QString::number(IDD_UPDATE)) return;
        if (dialog != modal) {
            dialog = modal;
            QObject::connect(Bar(), &QProgressBar::valueChanged,
                             [this](int value) { progress.push_back(value); });
        }
        status = StatusText();
        if (user) user();
    }

    QProgressBar* Bar() const {
        return dialog->findChild<QProgressBar*>(QString::number(IDC_UPDATE_PROGRESS));
    }
    QPushButton* Button(int id) const { return dialog->findChild<QPushButton*>(QString::number(id)); }
    std::string StatusText() const {
        return dialog->findChild<QLabel*>(QString::number(IDC_UPDATE_STATUS))->text().toStdString();
    }
    // Clicks the update button once it shows.
    void UpdateWhenOffered() {
        if (Button(IDC_UPDATE_START)->isVisible()) Button(IDC_UPDATE_START)->click();
    }
    std::filesystem::path Folder() const {
        std::filesystem::path temp;
        EXPECT_TRUE(GetTempFolder(temp));
        return temp / "2.1.0.1";
    }

    AgentRig a;
    TestViews views{a.runtime};
    std::unique_ptr<tw::net::CurlHttpClient> client = Client();
    tw::sys::SpawnProgramStarter starter;
    QTimer hand;
    QWidget* dialog = nullptr;
    std::uint16_t systemLanguage = 0;
    std::function<void()> user;
    // What the update dialog showed last, and whether the user has asked to cancel.
    std::string status;
    bool cancelled = false;
    std::vector<std::string> boxes;
    std::vector<int> progress;
};

TEST_F(UpdateDialogGui, NewerReleaseDownloadsWithProgressThenItsUpdaterStartsAndTheAgentQuits) {
    Release("2.1.0.1", {{"Tarnwick_Update", kUpdaterStandIn}, {"fw/DSP.bin", std::string(3 << 20, 'd')}});
    const std::string starting = a.lang(str::kUpdateStarting);
    user = [&] { UpdateWhenOffered(); };
    a.window->OpenUpdateDialog(0);
    a.run(0);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(status, starting);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 100; }))
        << "the bar moved on the way";
    EXPECT_EQ(StartedIn(Folder()), Folder().string());
    EXPECT_EQ(views.exitCode, 0) << "the agent quits for the updater";
}

TEST_F(UpdateDialogGui, TamperedReleaseRunsNothingAndOpensTheDownloadPage) {
    Write(Release("2.1.0.1") / "Tarnwick_Update", "#!/bin/sh\ntouch ../../evil\n");
    const std::string failed = a.lang(str::kUpdateFailed);
    user = [&] {
        UpdateWhenOffered();
        if (status == failed && !cancelled) {
            cancelled = true;
            dialog->close();
        }
    };
    a.window->OpenUpdateDialog(0);
    a.run(0);

    EXPECT_EQ(boxes, (std::vector<std::string>{failed, a.lang(str::kUpdateCancelQuestion)}));
    EXPECT_EQ(a.browser.opened, std::vector<std::string>{kDownloadPage});
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_EQ(views.exitCode, -1);
    EXPECT_EQ(a.sim.trans.Device_Count(), 1);
}

TEST_F(UpdateDialogGui, CancelDuringTheDownloadStopsIt) {
    StallingRelease("2.1.0.1");
    user = [&] {
        UpdateWhenOffered();
        if (Bar()->value() >= 50 && !cancelled) {
            cancelled = true;
            Button(IDC_UPDATE_CANCEL)->click();
        }
    };
    a.window->OpenUpdateDialog(0);
    a.run(0);

    EXPECT_EQ(boxes, std::vector<std::string>{a.lang(str::kUpdateCancelQuestion)});
    EXPECT_EQ(status, a.lang(str::kUpdateDownloading));
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_TRUE(a.browser.opened.empty());
    EXPECT_EQ(views.exitCode, -1);
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
}

// A Korean system with the agent in Japanese: its About window is the link window.
class LinkWindowGui : public UpdateDialogGui {
  protected:
    void SetUp() override {
        systemLanguage = tw::sys::kLanguageKorean;
        UpdateDialogGui::SetUp();
    }
};

TEST_F(LinkWindowGui, ShowsTheLinksAndOpensTheOneClicked) {
    std::vector<std::string> links;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || window->objectName() != QString::number(IDD_TICKER)) return;
        for (int i = 0; i < 10; ++i) {
            links.push_back(
                window->findChild<QLabel*>(QString::number(IDC_TICKER_FIRST_LINK + i))->text().toStdString());
        }
        window->findChild<QLabel*>(QString::number(IDC_TICKER_FIRST_LINK + 2))->linkActivated("#");
        window->close();
    });
    a.post(WM_SYSCOMMAND, IDM_ABOUT);

    ASSERT_EQ(links.size(), 10u);
    EXPECT_EQ(links[0], "<a href=\"#\">" + a.lang(950) + "</a>");
    EXPECT_EQ(links[9], "");
    EXPECT_EQ(a.browser.opened, std::vector<std::string>{a.lang(955)});
}

}  // namespace
