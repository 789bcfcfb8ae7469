#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

extern char** environ;

// The test certificates (tests/support/make-test-ca.sh), made once per test program in its own folder.
inline const std::filesystem::path& TestCertificates() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-update-certs-XXXXXX").string();
        const std::filesystem::path made = ::mkdtemp(pattern.data());
        const std::string command = "bash " TW_TEST_SUPPORT_DIR "/make-test-ca.sh '" + made.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make the test certificates");
        std::atexit([] { std::filesystem::remove_all(TestCertificates()); });
        return made;
    }();
    return folder;
}

// tests/support/https-release-server.py serving a folder on 127.0.0.1 with a certificate of the test
// certificates ("server" signed by the test authority, "self" self-signed), stopped when destroyed.
class ReleaseServer {
  public:
    ReleaseServer(const std::filesystem::path& root, const std::string& certificate) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        const std::filesystem::path certs = TestCertificates();
        std::string program = "python3";
        std::string script = TW_TEST_SUPPORT_DIR "/https-release-server.py";
        std::string rootArg = root.string();
        std::string cert = (certs / (certificate + ".pem")).string();
        std::string key = (certs / (certificate + ".key")).string();
        std::string rootFlag = "--root", certFlag = "--cert", keyFlag = "--key";
        char* argv[] = {program.data(), script.data(),  rootFlag.data(), rootArg.data(), certFlag.data(),
                        cert.data(),    keyFlag.data(), key.data(),      nullptr};
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned = ::posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start python3");
        }
        m_port = ReadPort(out[0]);
        ::close(out[0]);
        if (m_port == 0) throw std::runtime_error("the release server did not start");
    }
    ~ReleaseServer() {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    ReleaseServer(const ReleaseServer&) = delete;
    ReleaseServer& operator=(const ReleaseServer&) = delete;

    std::string url(const std::string& path = "") const {
        return "https://127.0.0.1:" + std::to_string(m_port) + "/" + path;
    }

  private:
    // The first line the server prints; an interpreter under load may take a few seconds to get there.
    static int ReadPort(int fd) {
        std::string line;
        pollfd readable{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&readable, 1, 30000) == 1) {
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        return std::atoi(line.c_str());
    }

    pid_t m_pid = 0;
    int m_port = 0;
};
