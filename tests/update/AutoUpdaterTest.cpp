#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/UpdateSettings.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "tests/update/UpdateRig.h"

namespace {

using AutoUpdaterTest = UpdateRig;

TEST_F(AutoUpdaterTest, CheckOffersOnlyANewerServerVersion) {
    struct Case {
        const char* serverText;
        const char* programVersion;
        int result;
        const char* newVersion;
    };
    const Case cases[] = {
        {"2.1.0.1", "2.1.0.0", CAutoUpdater::kOk, "2.1.0.1"},  // 2101 over 2100
        {"2.1.0.0", "2.1.0.0", CAutoUpdater::kNoNewerVersion, ""},
        {"2.1.0.3\r\n", "2.1.0.0", CAutoUpdater::kOk, "2.1.0.3"},  // the 8-byte read, cut at seven
        {"2.1.0.12", "2.1.0.0", CAutoUpdater::kOk, "2.1.0.1"},
        {"2.2\n", "2.1.0.3", CAutoUpdater::kOk, "2.2"},
        {"2.0.9.9", "2.1.0.0", CAutoUpdater::kNoNewerVersion, ""},
        {"", "2.1.0.0", CAutoUpdater::kNothingRead, ""},
        {"<html>", "2.1.0.0", CAutoUpdater::kNothingRead, ""},
        {"../../x", "2.1.0.0", CAutoUpdater::kNothingRead, ""},       // never a folder name
        {"2.1.0.1", "0.0.0.0", CAutoUpdater::kNoCurrentVersion, ""},  // the program carries no version
    };
    const auto client = Client();
    CAutoUpdater updater(*client, key);
    for (const Case& c : cases) {
        VersionText(c.serverText);
        ProgramVersion(c.programVersion);
        std::string newVersion;
        EXPECT_EQ(updater.CheckVersion(BaseUrl(server) + "update.txt", programFile, newVersion), c.result)
            << c.serverText;
        EXPECT_EQ(newVersion, c.newVersion) << c.serverText;
    }
}

TEST_F(AutoUpdaterTest, ServerThatCannotBeReachedOrTrustedGivesTwo) {
    VersionText("2.1.0.1");
    const ReleaseServer selfSigned{root, "self"};
    // The port of a server that has ended refuses connections.
    const std::string gone = [this] {
        const ReleaseServer ended{root, "server"};
        return BaseUrl(ended);
    }();
    std::string plainHttp = BaseUrl(server);
    plainHttp.replace(0, 5, "http");
    const struct {
        const char* what;
        std::string url;
        std::string authority;
    } cases[] = {
        {"no server", gone, "ca"},
        {"no version file", server.url("Elsewhere/update.txt"), "ca"},
        {"plain http", plainHttp + "update.txt", "ca"},
        {"self-signed certificate", BaseUrl(selfSigned) + "update.txt", "ca"},
        {"certificate of an authority not trusted", BaseUrl(server) + "update.txt", "other-ca"},
        {"test authority unknown to the system", BaseUrl(server) + "update.txt", ""},
    };
    for (const auto& c : cases) {
        const auto client = Client(c.authority);
        CAutoUpdater updater(*client, key);
        std::string newVersion;
        EXPECT_EQ(updater.CheckVersion(c.url, programFile, newVersion), CAutoUpdater::kOpenFailed) << c.what;
    }
}

TEST_F(AutoUpdaterTest, DownloadsTheListedFilesAndStartsTheUpdater) {
    Release("2.1.0.1");
    const auto client = Client();
    CAutoUpdater updater(*client, key);
    std::vector<int> progress;
    const std::filesystem::path folder = cache / "2.1.0.1";
    ASSERT_EQ(updater.DownloadRelease(BaseUrl(server) + "2.1.0.1/", folder, "list_linux.txt", "2.1.0.1",
                                      [&](int percent) { progress.push_back(percent); }),
              CAutoUpdater::kOk);

    std::ifstream dsp(folder / "fw" / "DSP.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dsp), {}), "dsp");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Tarnwick_Update"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);

    tw::sys::SpawnProgramStarter starter;
    ASSERT_TRUE(updater.StartUpdater(folder, starter));
    EXPECT_EQ(StartedIn(folder), folder.string());
}

TEST_F(AutoUpdaterTest, OverrideFileNamesTheServerTheCheckUses) {
    VersionText("2.1.0.1");
    const std::filesystem::path programFolder = temp.path() / "data" / "VandroAir";
    Write(programFolder / "server.txt", BaseUrl(server).substr(0, BaseUrl(server).size() - 1) + "\r\n");
    const auto overridden = ReadServerOverride(programFolder);
    ASSERT_TRUE(overridden);
    const auto client = Client();
    CAutoUpdater updater(*client, key);
    std::string newVersion;
    EXPECT_EQ(updater.CheckVersion(*overridden + "update.txt", programFile, newVersion), CAutoUpdater::kOk);
    EXPECT_EQ(newVersion, "2.1.0.1");
}

// A release the agent must not run, made from a good one by `spoil`, and the result it gives.
struct RefusedCase {
    const char* what;
    int result;
    std::function<void(UpdateRig&, const std::filesystem::path& release)> spoil;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedReleaseTest : public UpdateRig, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReleaseTest, NothingIsLeftToRun) {
    const std::filesystem::path release = Release("2.1.0.1");
    GetParam().spoil(*this, release);
    const auto client = Client();
    CAutoUpdater updater(*client, key);
    const std::filesystem::path folder = cache / "2.1.0.1";
    EXPECT_EQ(updater.DownloadRelease(BaseUrl(server) + "2.1.0.1/", folder, "list_linux.txt", "2.1.0.1", {}),
              GetParam().result);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(cache / "evil"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "evil"));
    tw::sys::SpawnProgramStarter starter;
    EXPECT_FALSE(updater.StartUpdater(folder, starter));
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, RefusedReleaseTest,
    testing::Values(
        RefusedCase{
            "entry leaving the folder", CAutoUpdater::kRefused,
            [](UpdateRig& rig, const std::filesystem::path&) {
                rig.Release("2.1.0.1", {{"Tarnwick_Update", kUpdaterStandIn}}, "Tarnwick_Update,../evil");
            }},
        RefusedCase{
            "absolute entry", CAutoUpdater::kRefused,
            [](UpdateRig& rig, const std::filesystem::path&) {
                rig.Release("2.1.0.1", {{"Tarnwick_Update", kUpdaterStandIn}}, "Tarnwick_Update,/tmp/evil");
            }},
        RefusedCase{"file changed after signing", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path& release) {
                        rig.Write(release / "Tarnwick_Update", "#!/bin/sh\ntouch ../../evil\n");
                    }},
        RefusedCase{"list changed after signing", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path& release) {
                        rig.Write(release / "list_linux.txt", "Tarnwick_Update");
                    }},
        RefusedCase{"no signature", CAutoUpdater::kOpenFailed,
                    [](UpdateRig&, const std::filesystem::path& release) {
                        std::filesystem::remove(release / tw::update::kSignatureName);
                    }},
        RefusedCase{"signed with another key", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path& release) {
                        std::filesystem::remove(rig.keyFile);
                        std::string publicHex;
                        tw::release::GenerateKeyPair(rig.keyFile, publicHex);
                        tw::release::SignRelease(release, "2.1.0.1", rig.keyFile, publicHex);
                    }},
        RefusedCase{"an older release under this version's name", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path& release) {
                        std::string publicHex;
                        tw::release::SignRelease(release, "2.0.0.0", rig.keyFile, publicHex);
                    }},
        RefusedCase{"no updater in the list", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path&) {
                        rig.Release("2.1.0.1", {{"fw/DSP.bin", "dsp"}}, "fw/DSP.bin");
                    }},
        RefusedCase{"list longer than it may be", CAutoUpdater::kRefused,
                    [](UpdateRig& rig, const std::filesystem::path&) {
                        rig.Release("2.1.0.1", {{"Tarnwick_Update", kUpdaterStandIn}},
                                    "Tarnwick_Update," + std::string(5000, ' '));
                    }},
        RefusedCase{"listed file missing", CAutoUpdater::kOpenFailed,
                    [](UpdateRig&, const std::filesystem::path& release) {
                        std::filesystem::remove(release / "fw" / "DSP.bin");
                    }}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(AutoUpdaterTest, ReleaseChangedAfterTheDownloadIsNotStarted) {
    Release("2.1.0.1");
    const auto client = Client();
    CAutoUpdater updater(*client, key);
    const std::filesystem::path folder = cache / "2.1.0.1";
    ASSERT_EQ(updater.DownloadRelease(BaseUrl(server) + "2.1.0.1/", folder, "list_linux.txt", "2.1.0.1", {}),
              CAutoUpdater::kOk);
    Write(folder / "Tarnwick_Update", "#!/bin/sh\npwd > started\ntouch ../evil\n");
    tw::sys::SpawnProgramStarter starter;
    EXPECT_FALSE(updater.StartUpdater(folder, starter));
    EXPECT_FALSE(updater.StartUpdater(cache / "2.1.0.0", starter)) << "only the folder that was checked";
    EXPECT_EQ(StartedIn(folder), "");
}

TEST_F(AutoUpdaterTest, FileLargerThanTheLimitFails) {
    Release("2.1.0.1", {{"Tarnwick_Update", kUpdaterStandIn}, {"fw/DSP.bin", std::string(5000, 'x')}});
    const auto client = Client();
    CAutoUpdater updater(*client, key, CAutoUpdater::Limits{.fileBytes = 4096});
    const std::filesystem::path folder = cache / "2.1.0.1";
    EXPECT_EQ(updater.DownloadRelease(BaseUrl(server) + "2.1.0.1/", folder, "list_linux.txt", "2.1.0.1", {}),
              CAutoUpdater::kTransferFailed);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A download of a release whose updater the server sends only half of, running on a thread of its own
// from the start of the test.
class StalledDownloadTest : public UpdateRig {
  public:
    StalledDownloadTest() {
        StallingRelease("2.1.0.1");
        result = std::async(std::launch::async, [this] {
            return updater.DownloadRelease(BaseUrl(server) + "2.1.0.1/", cache / "2.1.0.1", "list_linux.txt",
                                           "2.1.0.1", [this](int percent) {
                                               const std::lock_guard lock(m_mutex);
                                               m_percent = percent;
                                               m_changed.notify_all();
                                           });
        });
    }

    // A test that failed early must not leave the transfer waiting for a clock that no longer moves.
    ~StalledDownloadTest() override {
        updater.Cancel();
        if (result.valid()) result.wait();
    }

    // Waits until the half the server sends has arrived.
    bool AwaitHalf() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_percent >= 50; });
    }

    std::unique_ptr<tw::net::CurlHttpClient> client = Client();
    CAutoUpdater updater{*client, key};
    std::future<int> result;

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_percent = -1;
};

TEST_F(StalledDownloadTest, FailsWhenTheClockPassesTheStallTimeout) {
    ASSERT_TRUE(AwaitHalf());
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(1200)), std::future_status::timeout)
        << "a silent server is given its time";
    clock.advance(std::chrono::seconds(31));
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), CAutoUpdater::kTransferFailed);
    EXPECT_FALSE(std::filesystem::exists(cache / "2.1.0.1"));
}

TEST_F(StalledDownloadTest, CancelStopsTheTransferInFlight) {
    ASSERT_TRUE(AwaitHalf());
    updater.Cancel();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), CAutoUpdater::kCancelled);
}

}  // namespace
