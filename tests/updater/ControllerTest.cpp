// What opening the updater's window and pressing Start do before the worker runs: the restore library
// loaded by path and bound by name, the caption, AutoExec, and the refusal while the agent runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sys/NamedLock.h"
#include "tests/updater/ProcedureRig.h"
#include "updater/core/UpdaterController.h"

using namespace tw::updater;
namespace fs = std::filesystem;

namespace {

class Controller : public ::testing::Test {
protected:
    TempFolder temp;
    RecordingView view;
    SourceTexts texts;

    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
        ::unsetenv("TW_FAKE_RESTORE_AUTOEXEC");
    }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
    void installRestoreLibrary() {
        fs::create_directories(temp.path() / "Lib");
        fs::copy_file(TW_FAKE_RESTORE, temp.path() / "Lib" / "libTWRestore.so");
    }
};

TEST_F(Controller, WithoutTheRestoreLibraryItSaysSoAndUsesTheDefaults) {
    UpdaterController controller(view, texts, temp.path());
    EXPECT_FALSE(controller.open());
    EXPECT_EQ(view.shown, (std::vector<std::string>{"status 157", "box 0"}));
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(controller.caption(), "Tarnwick Updater");
    UpdateJob job;
    ASSERT_EQ(controller.prepareStart(job), UpdaterController::StartResult::Run);
    EXPECT_EQ(job.volumeName, "Tarnwick");
    EXPECT_EQ(job.moduleName, "Tarnwick");
    EXPECT_EQ(job.restore, nullptr);
    EXPECT_EQ(job.package.appFolder(), temp.path() / "Data" / "apps");
}

TEST_F(Controller, TheRestoreLibraryNamesTheRunAndMayStartIt) {
    installRestoreLibrary();
    ::setenv("TW_FAKE_RESTORE_AUTOEXEC", "1", 1);
    UpdaterController controller(view, texts, temp.path());
    EXPECT_TRUE(controller.open()) << "AutoExec";
    EXPECT_FALSE(view.saw("box 0"));
    EXPECT_EQ(controller.caption(), "VandroAir Updater");
    UpdateJob job;
    ASSERT_EQ(controller.prepareStart(job), UpdaterController::StartResult::Run);
    EXPECT_EQ(job.moduleName, "Fake Dongle");
    ASSERT_NE(job.restore, nullptr);
    EXPECT_TRUE(job.restore->IsSkipLog());
}

TEST_F(Controller, RefusesWhileTheAgentRunsAndKeepsTheAgentOutWhileItRuns) {
    const std::string lockPath = tw::sys::NamedLock::runtimePath("Tarnwick");
    {
        tw::sys::NamedLock agent(lockPath);
        ASSERT_TRUE(agent.tryLock());
        UpdaterController controller(view, texts, temp.path());
        controller.open();
        UpdateJob job;
        EXPECT_EQ(controller.prepareStart(job), UpdaterController::StartResult::AgentRunning);
        EXPECT_TRUE(view.saw("box 158"));
    }
    UpdaterController controller(view, texts, temp.path());
    UpdateJob job;
    ASSERT_EQ(controller.prepareStart(job), UpdaterController::StartResult::Run);
    EXPECT_TRUE(tw::sys::NamedLock::isHeldElsewhere(lockPath)) << "an agent starting now is refused";
    ASSERT_EQ(controller.prepareStart(job), UpdaterController::StartResult::Run) << "Start again after a failed run";
}

TEST_F(Controller, WithoutItsOwnFolderNothingRuns) {
    UpdaterController controller(view, texts, fs::path{});
    UpdateJob job;
    EXPECT_EQ(controller.prepareStart(job), UpdaterController::StartResult::NoPath);
    EXPECT_TRUE(view.saw("box 155"));
}

}  // namespace
