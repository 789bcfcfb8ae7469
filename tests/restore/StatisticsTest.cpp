// Update statistics in a real MariaDB server: what several updates leave in the tables, updaters running at
// once, and restores that go on without statistics.
#include <gtest/gtest.h>

#include <thread>

#include "lib/base/CLog.h"
#include "tests/log/SinkRecorder.h"
#include "tests/restore/MariaDbServer.h"
#include "tests/restore/RestoreRig.h"

namespace {

using tw::sim::InterfaceVersion;

std::string Settings(const MariaDbServer& server, const std::string& password, const char* userBackup = "1") {
    return std::string("[COMMON]\nUserBackup=") + userBackup +
           "\nSkipLog=0\n[STATISTICS]\nSocket=" + server.socket() + "\nUser=" + MariaDbServer::kUser +
           "\nPassword=" + password + "\nDatabase=stats\n";
}

// One update of the rig's dongle from the given version.
void Update(RestoreRig& rig, const std::wstring& version) {
    rig.configure({{L"SYSTEM", L"Version", version}});
    rig.run();
    ASSERT_TRUE(rig.restore->TakeUserInfo());
    rig.update();
    ASSERT_TRUE(rig.restore->RestoreUserInfo());
}

class LogLines {
  public:
    LogLines() { CLog::getInstance().setSink(&m_sink); }
    ~LogLines() { CLog::getInstance().setSink(nullptr); }
    std::string all() const {
        std::string text;
        for (const auto& line : m_sink.lines()) text += line;
        return text;
    }

  private:
    SinkRecorder m_sink;
};

TEST(Statistics, UpdatesAreCountedPerDayAndPerVersionUpdatedFrom) {
    MariaDbServer server;
    ASSERT_TRUE(server.makeDatabase("stats"));
    RestoreRig rig(InterfaceVersion::V21, Settings(server, MariaDbServer::kPassword));
    const std::string quoted = "2.4'); DROP TABLE tw_update; --";
    Update(rig, L"2.4.0.0");
    Update(rig, L"2.4'); DROP TABLE tw_update; --");
    Update(rig, L"2.4.0.0");
    rig.writeSettings(Settings(server, MariaDbServer::kPassword, "0"));
    Update(rig, L"2.4.0.0");

    const std::string today = CUpdateStatistics::Today();
    EXPECT_EQ(server.number("SELECT COUNT(*) FROM stats.tw_update"), 1u);
    EXPECT_EQ(server.number("SELECT `auto` FROM stats.tw_update WHERE calendar = ?", {today}), 3u);
    EXPECT_EQ(server.number("SELECT manual FROM stats.tw_update WHERE calendar = ?", {today}), 1u);
    // Without user backup the version taken is the one the dongle recorded before, not the program's.
    EXPECT_EQ(server.number("SELECT `count` FROM stats.tw_history WHERE prev_ver = ? AND last_date = ?",
                            {"2.4.0.0", today}),
              2u);
    EXPECT_EQ(server.number("SELECT `count` FROM stats.tw_history WHERE prev_ver = ?", {quoted}), 1u);
    EXPECT_EQ(server.number("SELECT COUNT(*) FROM stats.tw_history"), 3u);
}

TEST(Statistics, TwoUpdatersAtOnceLoseNoCount) {
    MariaDbServer server;
    ASSERT_TRUE(server.makeDatabase("stats"));
    const StatisticsServer account = server.account("stats");
    constexpr int kEach = 25;
    LogLines log;
    const auto updater = [&](bool userBackup) {
        CUpdateStatistics statistics(CMariaDbClient::kLibrary, account);
        ASSERT_TRUE(statistics.IsConnected()) << log.all();
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(statistics.Record(userBackup, "2.2", "2030-1-2")) << log.all();
    };
    std::thread first(updater, true);
    std::thread second(updater, false);
    first.join();
    second.join();
    EXPECT_EQ(server.number("SELECT COUNT(*) FROM stats.tw_update"), 1u);
    EXPECT_EQ(server.number("SELECT `auto` FROM stats.tw_update WHERE calendar = '2030-1-2'"), kEach);
    EXPECT_EQ(server.number("SELECT manual FROM stats.tw_update WHERE calendar = '2030-1-2'"), kEach);
    EXPECT_EQ(server.number("SELECT `count` FROM stats.tw_history WHERE prev_ver = '2.2'"), 2 * kEach);
}

TEST(Statistics, WithoutStatisticsTheRestoreGoesOnAndTheLogSaysWhy) {
    MariaDbServer server;
    ASSERT_TRUE(server.makeDatabase("stats"));
    struct Case {
        const char* name;
        std::string settings;
        std::filesystem::perms mode;
        const char* library;
        const char* why;
    };
    const auto privateFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    const Case cases[] = {
        {"no client library", Settings(server, MariaDbServer::kPassword), privateFile,
         "libmariadb-missing.so.3", "libmariadb-missing.so.3: cannot open shared object file"},
        {"wrong password", Settings(server, "not-the-password"), privateFile, CMariaDbClient::kLibrary,
         "cannot connect to the server (1045"},
        {"file readable by others", Settings(server, MariaDbServer::kPassword),
         privateFile | std::filesystem::perms::others_read, CMariaDbClient::kLibrary,
         "can be read by other users, so its database password is not used"},
        {"server gone", Settings(server, MariaDbServer::kPassword), privateFile, CMariaDbClient::kLibrary,
         "No update statistics: making the tables failed (20"},
    };
    RestoreRig rig;
    for (const Case& c : cases) {
        LogLines log;
        rig.writeSettings(c.settings, c.mode);
        rig.databaseLibrary = c.library;
        rig.configure({{L"HOTKEY", L"Alias1", L"Tablet"}});
        rig.run();
        ASSERT_TRUE(rig.restore->TakeUserInfo());
        rig.update();
        if (c.why == cases[3].why) server.stop();
        EXPECT_TRUE(rig.restore->RestoreUserInfo()) << c.name;
        EXPECT_EQ(rig.dongleValue(L"HOTKEY", L"Alias1"), L"Tablet") << c.name;
        EXPECT_NE(log.all().find(c.why), std::string::npos) << c.name << ":\n" << log.all();
        EXPECT_EQ(log.all().find("s3cret"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(rig.notices.notices().empty());
}

}  // namespace
