#pragma once

#include <string>

// Where the update statistics go: a MariaDB or MySQL server and the account the library logs in with.
// An empty socket means host and port; the password is a secret that no log line shows.
struct StatisticsServer {
    static constexpr unsigned kDefaultPort = 3306;

    std::string host;
    unsigned port = kDefaultPort;
    std::string socket;
    std::string user;
    std::string password;
    std::string database;
};
