// The update dialog's logic with recording views, on the agent's virtual dongle and virtual time, against
// release folders on a local HTTPS server.
#include <gtest/gtest.h>

#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AppSettings.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "tests/agent/AgentRig.h"
#include "tests/update/UpdateRig.h"

namespace {

using namespace tw::agent;

class RecordingHotkeys final : public IHotkeySet {
  public:
    void RegisterAll() override { ++registered; }
    void UnregisterAll() override { ++unregistered; }
    std::optional<DevHotkey> TargetSetOf(std::uint16_t) const override { return std::nullopt; }
    int registered = 0;
    int unregistered = 0;
};

constexpr char kDownloadPage[] = "https://downloads.test/tarnwick/";

// The agent running on one virtual dongle, set to check the local server with the test's release key;
// its update dialog is run by Open(), which hands each turn of the open dialog to `user`.
class UpdateDialogTest : public UpdateRig {
  protected:
    UpdateDialogTest() {
        a.context.http = client.get();
        a.context.programStarter = &starter;
        Setting(L"Server", BaseUrl(server));
        Setting(L"ReleaseKey", keyHex);
        Setting(L"DownloadPage", kDownloadPage);
        VersionText("2.1.0.1");
        a.addDongle();
        a.startRunning();
        a.hooks().SetHotkeySet(&hotkeys);
        a.views.whileUpdateOpen = [this](IMessageWindow& window) { Drive(window); };
    }

    void Setting(const wchar_t* key, const std::string& value) {
        CAppSettings(CAppSettings::userFile())
            .Write(L"Update", key, std::wstring(value.begin(), value.end()));
    }

    // Opens the dialog as the Info page does and returns once it has closed; then the main window handles
    // what the dialog posted to it.
    void Open() {
        a.window->OpenUpdateDialog(0);
        a.run(0);
    }

    // Runs the open dialog: its queue, its timers on virtual time, the worker's messages as they come,
    // and the user's turn; gives up after about ten seconds of real time.
    void Drive(IMessageWindow& window) {
        for (int turn = 0; turn < 10000 && a.views.update.open; ++turn) {
            window.PumpMessages();
            if (!a.views.update.open) break;
            if (user) user(window);
            if (const auto next = window.NextTimerDue()) {
                a.sim.clock.advance(*next - a.sim.clock.now());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_FALSE(a.views.update.open) << "the dialog did not end";
    }

    void Click(IMessageWindow& window, int button) { a.runtime.post(window.Queue(), WM_COMMAND, button); }

    // The user presses Update as soon as it is offered.
    void UpdateWhenOffered(IMessageWindow& window) {
        if (a.views.update.updateButton) {
            a.views.update.updateButton = false;
            Click(window, IDC_UPDATE_START);
        }
    }

    std::vector<std::string> Texts(std::initializer_list<std::uint32_t> numbers) const {
        std::vector<std::string> texts;
        for (std::uint32_t number : numbers) texts.push_back(a.lang(number));
        return texts;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : a.views.boxes) texts.push_back(box.text);
        return texts;
    }
    std::filesystem::path Folder(const std::string& version) const {
        std::filesystem::path temp;
        EXPECT_TRUE(GetTempFolder(temp));
        return temp / version;
    }

    AgentRig a;
    std::unique_ptr<tw::net::CurlHttpClient> client = Client();
    tw::sys::SpawnProgramStarter starter;
    RecordingHotkeys hotkeys;
    std::function<void(IMessageWindow&)> user;
};

TEST_F(UpdateDialogTest, NewerReleaseIsDownloadedThenItsUpdaterStartsAndTheAgentQuits) {
    Release("2.1.0.1");
    // The agent unloads its texts as it quits.
    const auto statuses =
        Texts({str::kUpdateChecking, str::kUpdateFound, str::kUpdateDownloading, str::kUpdateStarting});
    bool agentRestedWhileDownloading = false;
    user = [&](IMessageWindow& window) {
        UpdateWhenOffered(window);
        if (a.views.update.status == a.lang(str::kUpdateDownloading)) {
            agentRestedWhileDownloading = !a.hooks().IsDevicePollingEnabled() && hotkeys.unregistered == 1;
        }
    };
    Open();

    EXPECT_EQ(a.views.update.statuses, statuses);
    EXPECT_TRUE(agentRestedWhileDownloading) << "polling off and hotkeys unregistered";
    ASSERT_FALSE(a.views.update.progress.empty());
    EXPECT_TRUE(std::is_sorted(a.views.update.progress.begin(), a.views.update.progress.end()));
    EXPECT_EQ(a.views.update.progress.back(), 100);
    EXPECT_FALSE(a.views.update.cancelEnabled) << "no way back once the dongles are closed";
    EXPECT_EQ(a.views.update.result, IDOK);
    EXPECT_EQ(StartedIn(Folder("2.1.0.1")), Folder("2.1.0.1").string());
    EXPECT_TRUE(std::filesystem::exists(Folder("2.1.0.1") / "fw" / "DSP.bin"));
    EXPECT_EQ(a.views.exitCode, 0) << "the agent quits for the updater";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UpdateDialogTest, WhatTheCheckFindsIsShown) {
    struct Case {
        const char* what;
        std::string versionText;
        bool serverReachable;
        bool overrideFile;
        std::vector<std::uint32_t> boxes;
        std::uint32_t status;
        bool offered;
    };
    const Case cases[] = {
        {"newer version", "2.1.0.1", true, false, {str::kUpdateCancelQuestion}, str::kUpdateFound, true},
        {"same version", "2.1.0.0", true, false, {str::kUpdateLatest}, str::kUpdateChecking, false},
        {"no server", "2.1.0.1", false, false, {str::kUpdateCancelQuestion}, str::kUpdateUnreachable, false},
        {"server.txt names the server",
         "2.1.0.1",
         false,
         true,
         {str::kUpdateServerOverride, str::kUpdateCancelQuestion},
         str::kUpdateFound,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VersionText(c.versionText);
        Setting(L"Server", c.serverReachable ? BaseUrl(server) : server.url("Nowhere/"));
        std::filesystem::path programFolder;
        ASSERT_TRUE(GetProgramFolder(programFolder));
        std::filesystem::remove(programFolder / "server.txt");
        if (c.overrideFile) Write(programFolder / "server.txt", BaseUrl(server) + "\n");
        a.views.boxes.clear();
        // The user cancels once the check has shown its result.
        user = [&](IMessageWindow& window) {
            const std::string& status = a.views.update.status;
            if (!status.empty() && status != a.lang(str::kUpdateChecking)) Click(window, IDC_UPDATE_CANCEL);
        };
        Open();
        EXPECT_EQ(a.views.update.status, a.lang(c.status));
        EXPECT_EQ(a.views.update.updateButton, c.offered);
        std::vector<std::string> boxes;
        for (std::uint32_t number : c.boxes) boxes.push_back(a.lang(number));
        EXPECT_EQ(Boxes(), boxes);
        EXPECT_EQ(a.views.update.result, IDCANCEL);
    }
    EXPECT_EQ(a.views.exitCode, -1);
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
    EXPECT_EQ(hotkeys.unregistered, 0);
}

TEST_F(UpdateDialogTest, RefusedReleaseRunsNothingAndGivesTheAgentBack) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
    } cases[] = {
        {"tampered",
         [&](const std::filesystem::path& release) { Write(release / "fw" / "DSP.bin", "evil"); }},
        {"unsigned",
         [&](const std::filesystem::path& release) {
             std::filesystem::remove(release / tw::update::kSignatureName);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(Release("2.1.0.1"));
        a.views.boxes.clear();
        a.browser.opened.clear();
        hotkeys = {};
        user = [&](IMessageWindow& window) {
            UpdateWhenOffered(window);
            if (a.views.update.status == a.lang(str::kUpdateFailed)) Click(window, IDC_UPDATE_CANCEL);
        };
        Open();
        EXPECT_EQ(Boxes(), Texts({str::kUpdateFailed, str::kUpdateCancelQuestion}));
        EXPECT_EQ(a.browser.opened, std::vector<std::string>{kDownloadPage});
        EXPECT_FALSE(std::filesystem::exists(Folder("2.1.0.1"))) << "nothing left to start";
        EXPECT_EQ(a.views.update.result, IDCANCEL);
        EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
        EXPECT_EQ(hotkeys.registered, 1) << "the hotkeys are back";
        EXPECT_EQ(a.sim.trans.Device_Count(), 1) << "the dongle stays open";
    }
    EXPECT_EQ(a.views.exitCode, -1);
}

TEST_F(UpdateDialogTest, CancelStopsTheDownloadInFlightOnlyWhenTheUserSaysYes) {
    StallingRelease("2.1.0.1");
    a.views.answers = {IDNO, IDYES};
    int asked = 0;
    user = [&](IMessageWindow& window) {
        UpdateWhenOffered(window);
        const bool halfThere = !a.views.update.progress.empty() && a.views.update.progress.back() >= 50;
        if (halfThere && asked < 2 && a.views.boxes.size() == static_cast<std::size_t>(asked)) {
            ++asked;
            Click(window, IDC_UPDATE_CANCEL);
        }
    };
    Open();
    EXPECT_EQ(Boxes(), Texts({str::kUpdateCancelQuestion, str::kUpdateCancelQuestion}));
    EXPECT_EQ(a.views.update.result, IDCANCEL);
    EXPECT_EQ(a.views.update.status, a.lang(str::kUpdateDownloading)) << "no failure is shown";
    EXPECT_TRUE(a.browser.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder("2.1.0.1")));
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
    EXPECT_EQ(hotkeys.registered, 1);
    EXPECT_EQ(a.views.exitCode, -1);
}

TEST_F(UpdateDialogTest, ReleaseChangedBeforeTheUpdaterStartsFailsAndTheDongleIsOpenedAgain) {
    Release("2.1.0.1");
    bool closedAtFailure = false;
    user = [&](IMessageWindow& window) {
        UpdateWhenOffered(window);
        if (a.views.update.status == a.lang(str::kUpdateStarting) &&
            std::filesystem::exists(Folder("2.1.0.1") / "fw" / "DSP.bin")) {
            Write(Folder("2.1.0.1") / "fw" / "DSP.bin", "changed meanwhile");
        }
        if (a.views.update.status == a.lang(str::kUpdateFailed)) {
            closedAtFailure = a.sim.trans.Device_Count() == 0;
            Click(window, IDC_UPDATE_CANCEL);
        }
    };
    Open();
    EXPECT_FALSE(std::filesystem::exists(Folder("2.1.0.1") / "started"));
    EXPECT_EQ(a.views.exitCode, -1);
    EXPECT_TRUE(closedAtFailure) << "closed for the updater";
    a.run(1500);
    EXPECT_EQ(a.sim.trans.Device_Count(), 1);
    EXPECT_TRUE(a.hooks().IsDevicePollingEnabled());
}

}  // namespace
