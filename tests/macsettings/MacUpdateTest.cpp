#include <gtest/gtest.h>

#include <optional>

#include "mac/core/AutoUpdater.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "tests/update/UpdateRig.h"

namespace {

using Check = AutoUpdater::Check;

// The front-end's update against the rig's server: temp.txt and update.txt in the base folder, releases
// in folders named by their version's digits.
class MacUpdateTest : public UpdateRig {
  public:
    AutoUpdater Updater(const std::string& programVersion) {
        return AutoUpdater(*m_client, key, BaseUrl(server), programVersion);
    }

    // A release in base/<digits> whose manifest is signed for `signedAs`.
    std::filesystem::path MacRelease(const std::string& digits, const std::string& signedAs) {
        const std::filesystem::path folder = base / digits;
        Write(folder / "Tarnwick_Update", kUpdaterStandIn);
        Write(folder / "fw" / "DSP.bin", "dsp");
        Write(folder / "list_linux.txt", "Tarnwick_Update,fw/DSP.bin,");
        std::string publicHex;
        EXPECT_EQ(tw::release::SignRelease(folder, signedAs, keyFile, publicHex), "");
        return folder;
    }

  private:
    std::unique_ptr<tw::net::CurlHttpClient> m_client = Client();
};

TEST_F(MacUpdateTest, CheckOffersTempThenUpdateByTheMarkOfThePreviousVersion) {
    const struct {
        const char* what;
        const char* prevVersion;
        std::optional<std::string> temp;  // none: no temp.txt on the server
        const char* update;
        Check check;
        const char* offered;
        bool fromTemp;
    } cases[] = {
        {"newer temp release", "1.0.3.0", "1.0.4.0", "1.0.3.0", Check::Offered, "1.0.4.0", true},
        {"temp release installed: update.txt whatever it holds", "1.0.3.1", "1.0.4.0", "1.0.3.0",
         Check::Offered, "1.0.3.0", false},
        {"both hold the running version", "1.0.3.0", "1.0.3.0", "1.0.3.0", Check::Current, "", false},
        {"older temp, newer update", "1.0.3.0", "1.0.2.0", "1.0.5.0\n", Check::Offered, "1.0.5.0", false},
        {"older update", "1.0.3.0", "1.0.2.0", "1.0.2.9", Check::Current, "", false},
        {"unmarked previous version counts as marked", "", "1.0.3.0", "1.0.3.0", Check::Offered, "1.0.3.0",
         false},
        {"nine characters", "1.0.3.0", "1.0.4.0\r\n", "1.0.3.0", Check::Failed, "", false},
        {"no version text", "1.0.3.0", "../x", "1.0.3.0", Check::Failed, "", false},
        {"empty temp.txt", "1.0.3.0", "", "1.0.5.0", Check::Failed, "", false},
        {"no temp.txt", "1.0.3.0", std::nullopt, "1.0.5.0", Check::Failed, "", false},
        {"update.txt no version", "1.0.3.0", "1.0.3.0", "<html>", Check::Failed, "", false},
    };
    AutoUpdater updater = Updater("1.0.3.0");
    for (const auto& c : cases) {
        std::filesystem::remove(base / "temp.txt");
        if (c.temp) Write(base / "temp.txt", *c.temp);
        VersionText(c.update);
        const AutoUpdater::CheckResult result = updater.checkUpdate(c.prevVersion);
        EXPECT_EQ(result.check, c.check) << c.what;
        if (c.check != Check::Offered) continue;
        EXPECT_EQ(result.offer.version, c.offered) << c.what;
        EXPECT_EQ(result.offer.fromTemp, c.fromTemp) << c.what;
        EXPECT_EQ(result.offer.folder, std::string(c.offered).erase(1, 1).erase(2, 1).erase(3, 1)) << c.what;
    }
}

TEST_F(MacUpdateTest, UnreachableServerFails) {
    const std::string gone = [this] {
        const ReleaseServer ended{root, "server"};
        return BaseUrl(ended);
    }();
    const auto client = Client();
    AutoUpdater updater(*client, key, gone, "1.0.3.0");
    EXPECT_EQ(updater.checkUpdate("1.0.3.0").check, Check::Failed);
}

TEST_F(MacUpdateTest, DownloadsTheSignedReleaseAndStartsItsUpdater) {
    Write(base / "temp.txt", "1.0.4.0");
    VersionText("1.0.3.0");
    MacRelease("1040", "1.0.4.0");
    AutoUpdater updater = Updater("1.0.3.0");
    const AutoUpdater::CheckResult check = updater.checkUpdate("1.0.3.0");
    ASSERT_EQ(check.check, Check::Offered);
    EXPECT_EQ(updater.previousVersionAfter(check.offer), "1.0.3.1");

    std::vector<int> progress;
    ASSERT_EQ(updater.download(check.offer, cache, [&](int percent) { progress.push_back(percent); }),
              CAutoUpdater::kOk);
    EXPECT_EQ(progress.back(), 100);
    const std::filesystem::path folder = cache / "1040";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "fw" / "DSP.bin"));
    // Executable for its owner, never writable by others.
    tw::sys::SpawnProgramStarter starter;
    ASSERT_TRUE(updater.startUpdater(starter));
    EXPECT_EQ(StartedIn(folder), folder.string());
    const auto perms = std::filesystem::status(folder / "Tarnwick_Update").permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    EXPECT_EQ(perms & (std::filesystem::perms::others_write | std::filesystem::perms::group_write),
              std::filesystem::perms::none);
}

TEST_F(MacUpdateTest, ReleaseSignedForAnotherVersionIsRefusedAndNothingStarts) {
    MacRelease("1040", "1.0.3.9");
    AutoUpdater updater = Updater("1.0.3.0");
    const AutoUpdater::Offer offer{"1.0.4.0", "1040", false};
    EXPECT_EQ(updater.download(offer, cache, {}), CAutoUpdater::kRefused);
    EXPECT_FALSE(std::filesystem::exists(cache / "1040"));
    tw::sys::SpawnProgramStarter starter;
    EXPECT_FALSE(updater.startUpdater(starter));
}

TEST_F(MacUpdateTest, PreviousVersionIsMarkedOnlyForATempRelease) {
    const AutoUpdater updater = Updater("2.4.0.0");
    EXPECT_EQ(updater.previousVersionAfter({"2.5.0.0", "2500", true}), "2.4.0.1");
    EXPECT_EQ(updater.previousVersionAfter({"2.5.0.0", "2500", false}), "2.4.0.0");
}

}  // namespace
