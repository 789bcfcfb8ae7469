#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "restore/StatisticsServer.h"

struct st_mysql;

// The MariaDB (or MySQL) client library, loaded at run time so that the restore works on a PC that lacks
// it, and one connection through it. Statements that carry values are prepared and their values bound as
// text: a value never becomes statement text.
//
// The library stays loaded once it was (it keeps process-wide state that unloading would tear down under
// the connection). Threads: one thread at a time.
class CMariaDbClient {
  public:
    // The client library as the system's library search finds it (the MariaDB Connector/C package).
    static constexpr char kLibrary[] = "libmariadb.so.3";
    // Seconds a connect, a read or a write may take before the server counts as gone.
    static constexpr unsigned kConnectTimeoutSeconds = 5;
    static constexpr unsigned kReadWriteTimeoutSeconds = 10;

    CMariaDbClient();
    ~CMariaDbClient();
    CMariaDbClient(const CMariaDbClient&) = delete;
    CMariaDbClient& operator=(const CMariaDbClient&) = delete;

    // Loads the library and binds its entry points. False (Error() says why) when it cannot.
    bool Load(const std::string& library);
    bool Connect(const StatisticsServer& server);
    bool IsConnected() const;

    // A statement without values. False when the server refused it or is gone.
    bool Execute(std::string_view statement);
    // A prepared statement, its '?' places bound to `values` as text.
    bool Execute(std::string_view statement, std::span<const std::string_view> values);
    // The first column of the first row of a prepared query that yields a number (a COUNT).
    std::optional<std::uint64_t> QueryNumber(std::string_view statement,
                                             std::span<const std::string_view> values);

    // The server's or the library's error number and text of the last failure.
    unsigned ErrorNumber() const { return m_errorNumber; }
    const std::string& Error() const { return m_error; }

  private:
    struct Api;
    class Statement;

    bool fail(unsigned number, std::string text);
    // Prepares the statement and executes it with `values` bound; null (after fail) when either failed.
    std::unique_ptr<Statement> run(std::string_view statement, std::span<const std::string_view> values);

    std::unique_ptr<Api> m_api;
    st_mysql* m_connection = nullptr;
    unsigned m_errorNumber = 0;
    std::string m_error;
};
