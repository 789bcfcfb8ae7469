#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "restore/MariaDbClient.h"
#include "tests/settings/FileText.h"
#include "tests/settings/TempFolder.h"

extern char** environ;

// A private MariaDB server for one test program: a data folder made by mariadb-install-db in a temporary
// folder, and mariadbd on a socket there, without networking. Its root logs in over the socket without a
// password; admin() runs statements as root.
class MariaDbServer {
  public:
    static constexpr char kUser[] = "tarnwick";
    static constexpr char kPassword[] = "s3cret-Pw'\"";

    MariaDbServer() {
        const std::string data = (m_folder.path() / "data").string();
        std::filesystem::create_directory(scratch());
        // Servers made at once must not share a scratch folder: their temporary tables' names collide.
        if (run({"mariadb-install-db", "--no-defaults", "--datadir=" + data, "--tmpdir=" + scratch(),
                 "--auth-root-authentication-method=normal", "--innodb-log-file-size=4M", "--skip-test-db"},
                m_folder.path() / "install.log") != 0) {
            ADD_FAILURE() << "mariadb-install-db failed:\n" << ReadFile(m_folder.path() / "install.log");
            return;
        }
        start();
    }
    ~MariaDbServer() { stop(); }

    std::string socket() const { return (m_folder.path() / "server.sock").string(); }
    std::string scratch() const { return (m_folder.path() / "tmp").string(); }

    void start() {
        std::vector<std::string> args = {"/usr/sbin/mariadbd",
                                         "--no-defaults",
                                         "--datadir=" + (m_folder.path() / "data").string(),
                                         "--socket=" + socket(),
                                         "--skip-networking",
                                         "--innodb-log-file-size=4M",
                                         "--innodb-buffer-pool-size=16M",
                                         "--pid-file=" + (m_folder.path() / "pid").string(),
                                         "--log-error=" + (m_folder.path() / "server.log").string()};
        if (::geteuid() == 0) args.push_back("--user=root");
        m_pid = spawn(args, {});
        // A busy machine may take a while to start the server: up to a minute.
        for (int i = 0; i < 1200; ++i) {
            CMariaDbClient probe;
            if (probe.Load(CMariaDbClient::kLibrary) && probe.Connect(root())) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "mariadbd did not start:\n" << ReadFile(m_folder.path() / "server.log");
    }
    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    StatisticsServer root() const {
        StatisticsServer server;
        server.socket = socket();
        server.user = "root";
        return server;
    }
    // The test's account on database `name`.
    StatisticsServer account(const std::string& name) const {
        StatisticsServer server = root();
        server.user = kUser;
        server.password = kPassword;
        server.database = name;
        return server;
    }

    // Runs statements as root; false at the first the server refuses.
    bool admin(const std::vector<std::string>& statements) {
        CMariaDbClient client;
        if (!client.Load(CMariaDbClient::kLibrary) || !client.Connect(root())) return false;
        for (const auto& statement : statements) {
            if (!client.Execute(statement)) {
                ADD_FAILURE() << statement << ": " << client.Error();
                return false;
            }
        }
        return true;
    }

    // A fresh database with the test's account allowed in.
    bool makeDatabase(const std::string& name) {
        return admin({"CREATE DATABASE " + name,
                      std::string("CREATE USER IF NOT EXISTS '") + kUser +
                          "'@'localhost' IDENTIFIED BY 's3cret-Pw\\'\"'",
                      "GRANT ALL ON " + name + ".* TO '" + kUser + "'@'localhost'"});
    }

    // A number the root account reads with a prepared query.
    std::optional<std::uint64_t> number(const std::string& query, std::vector<std::string_view> values = {}) {
        CMariaDbClient client;
        if (!client.Load(CMariaDbClient::kLibrary) || !client.Connect(root())) return std::nullopt;
        return client.QueryNumber(query, values);
    }

  private:
    static pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        pid_t pid = 0;
        const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return error == 0 ? pid : -1;
    }
    static int run(const std::vector<std::string>& args, const std::filesystem::path& output) {
        const pid_t pid = spawn(args, output);
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_folder;
    pid_t m_pid = 0;
};
