#include "restore/UpdateStatistics.h"

#include <mysqld_error.h>

#include <array>
#include <ctime>

#include "lib/base/CLog.h"

namespace {

constexpr std::string_view kCreateUpdate =
    "CREATE TABLE IF NOT EXISTS tw_update (calendar VARCHAR(10) NOT NULL PRIMARY KEY, "
    "`auto` INT UNSIGNED NOT NULL DEFAULT 0, manual INT UNSIGNED NOT NULL DEFAULT 0) CHARACTER SET utf8mb4";
constexpr std::string_view kCreateHistory =
    "CREATE TABLE IF NOT EXISTS tw_history (prev_ver VARCHAR(255) NOT NULL PRIMARY KEY, "
    "last_date VARCHAR(10) NOT NULL, `count` INT UNSIGNED NOT NULL DEFAULT 0) CHARACTER SET utf8mb4 "
    "COLLATE utf8mb4_bin";
constexpr std::string_view kCountDay = "SELECT COUNT(*) FROM tw_update WHERE calendar = ?";
constexpr std::string_view kInsertDay = "INSERT INTO tw_update (calendar, `auto`, manual) VALUES (?, 0, 0)";
constexpr std::string_view kCountAuto = "UPDATE tw_update SET `auto` = `auto` + 1 WHERE calendar = ?";
constexpr std::string_view kCountManual = "UPDATE tw_update SET manual = manual + 1 WHERE calendar = ?";
constexpr std::string_view kCountVersion = "SELECT COUNT(*) FROM tw_history WHERE prev_ver = ?";
constexpr std::string_view kInsertVersion =
    "INSERT INTO tw_history (prev_ver, last_date, `count`) VALUES (?, ?, 0)";
constexpr std::string_view kCountFromVersion =
    "UPDATE tw_history SET last_date = ?, `count` = `count` + 1 WHERE prev_ver = ?";

}  // namespace

CUpdateStatistics::CUpdateStatistics(const std::string& library,
                                     const std::optional<StatisticsServer>& server) {
    if (!server) return;
    CLog& log = CLog::getInstance();
    if (!m_client.Load(library)) {
        log.print(__FILE__, __LINE__, "%z3[NOTE] No update statistics: %s\n", m_client.Error().c_str());
        return;
    }
    if (!m_client.Connect(*server)) {
        log.print(__FILE__, __LINE__,
                  "%z3[NOTE] No update statistics: cannot connect to the server (%u %s).\n",
                  m_client.ErrorNumber(), m_client.Error().c_str());
    }
}

std::string CUpdateStatistics::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday);
}

bool CUpdateStatistics::failed(const char* what) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z3[NOTE] No update statistics: %s failed (%u %s).\n",
                              what, m_client.ErrorNumber(), m_client.Error().c_str());
    return false;
}

bool CUpdateStatistics::ensureRow(std::string_view countQuery, std::string_view insert,
                                  std::span<const std::string_view> row) {
    const auto rows = m_client.QueryNumber(countQuery, row.first(1));
    if (!rows) return failed("counting the rows");
    if (*rows != 0) return true;
    return m_client.Execute(insert, row) || m_client.ErrorNumber() == ER_DUP_ENTRY || failed("adding a row");
}

bool CUpdateStatistics::Record(bool userBackup, std::string_view previousVersion, std::string_view today) {
    if (!m_client.Execute(kCreateUpdate) || !m_client.Execute(kCreateHistory))
        return failed("making the tables");
    const std::array day{today};
    if (!ensureRow(kCountDay, kInsertDay, day)) return false;
    if (!m_client.Execute(userBackup ? kCountAuto : kCountManual, day)) return failed("counting the update");
    const std::array versionRow{previousVersion, today};
    if (!ensureRow(kCountVersion, kInsertVersion, versionRow)) return false;
    const std::array dayAndVersion{today, previousVersion};
    if (!m_client.Execute(kCountFromVersion, dayAndVersion)) return failed("counting the version");
    return true;
}
