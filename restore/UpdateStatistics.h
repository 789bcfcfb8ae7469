#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "restore/MariaDbClient.h"
#include "restore/StatisticsServer.h"

// Counts the updates in a statistics database: per day in tw_update (with user backup in `auto`, without
// in `manual`) and per version updated from in tw_history (its last date and count). The tables are made
// when missing. Every increment is one statement, so updaters running at once never lose a count.
//
// Nothing here stops a restore: without a client library, a server or a working statement there are no
// statistics, and a log line says why. Threads: one thread at a time.
class CUpdateStatistics {
  public:
    // Loads the client library and connects to the server, when one is configured.
    CUpdateStatistics(const std::string& library, const std::optional<StatisticsServer>& server);

    bool IsConnected() const { return m_client.IsConnected(); }

    // Records one update of `today` from `previousVersion`. False, after the log line, at the first
    // statement that failed.
    bool Record(bool userBackup, std::string_view previousVersion, std::string_view today);

    // The local date as the tables keep it: year, month and day without leading zeros ("2024-3-7").
    static std::string Today();

  private:
    bool failed(const char* what);
    // Makes sure the row whose key is row[0] exists, inserting `row` when it does not; a row another
    // updater inserted meanwhile counts as made.
    bool ensureRow(std::string_view countQuery, std::string_view insert,
                   std::span<const std::string_view> row);

    CMariaDbClient m_client;
};
