#include <gtest/gtest.h>

#include "agent/core/updates/CUpdateWorker.h"
#include "agent/core/updates/UpdateMessages.h"
#include "platform/msg/MessageRuntime.h"
#include "tests/update/UpdateRig.h"

namespace {

using tw::msg::Message;

class UpdateWorkerTest : public UpdateRig {
  protected:
    // The next message the worker posted; fails the test after a long real-time wait instead of hanging.
    Message Next() {
        Message msg;
        for (int i = 0; i < 6000; ++i) {
            if (runtime.peek(queue, msg, 0, 0, true)) return msg;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the worker posted nothing";
        return msg;
    }

    // Skips progress up to the end of the download and returns its result.
    int DownloadResult() {
        for (Message msg = Next(); msg.message != tw::msg::WM_NULL; msg = Next()) {
            if (msg.message == tw::update::UM_UPDATE_DOWNLOADED) return static_cast<int>(msg.wParam);
            EXPECT_EQ(msg.message, tw::update::UM_UPDATE_PROGRESS);
        }
        return -1;
    }

    tw::msg::MessageRuntime runtime{clock};
    tw::msg::QueueId queue = runtime.createQueue();
    std::unique_ptr<tw::net::CurlHttpClient> client = Client();
    CAutoUpdater updater{*client, key};
    CUpdateWorker worker{runtime, queue, updater};
};

TEST_F(UpdateWorkerTest, CheckPostsItsResultAndTheNewVersion) {
    VersionText("2.1.0.1");
    worker.StartCheck(BaseUrl(server) + "update.txt", programFile);
    const Message checked = Next();
    EXPECT_EQ(checked.message, tw::update::UM_UPDATE_CHECKED);
    EXPECT_EQ(checked.wParam, static_cast<std::uintptr_t>(CAutoUpdater::kOk));
    EXPECT_EQ(worker.NewVersion(), "2.1.0.1");
}

TEST_F(UpdateWorkerTest, DownloadEmptiesTheVersionFolderAndPostsProgress) {
    Release("2.1.0.1");
    const std::filesystem::path folder = cache / "2.1.0.1";
    Write(folder / "left over", "from an earlier try");
    const auto before = clock.now();
    worker.StartDownload(BaseUrl(server) + "2.1.0.1/", folder, "2.1.0.1");
    Message msg = Next();
    ASSERT_EQ(msg.message, tw::update::UM_UPDATE_PROGRESS);
    EXPECT_EQ(DownloadResult(), CAutoUpdater::kOk);
    EXPECT_GE(clock.now() - before, std::chrono::milliseconds(1500)) << "the deleted folder was given time";
    EXPECT_FALSE(std::filesystem::exists(folder / "left over"));
    EXPECT_TRUE(std::filesystem::exists(folder / "fw" / "DSP.bin"));
}

TEST_F(UpdateWorkerTest, CancelEndsTheDownloadInFlight) {
    StallingRelease("2.1.0.1");
    worker.StartDownload(BaseUrl(server) + "2.1.0.1/", cache / "2.1.0.1", "2.1.0.1");
    Message progress = Next();
    while (progress.message == tw::update::UM_UPDATE_PROGRESS && progress.wParam < 50) progress = Next();
    ASSERT_EQ(progress.message, tw::update::UM_UPDATE_PROGRESS);
    EXPECT_EQ(progress.wParam, 50u) << "half the file arrived, then the server fell silent";
    worker.Cancel();
    EXPECT_EQ(DownloadResult(), CAutoUpdater::kCancelled);
}

}  // namespace
