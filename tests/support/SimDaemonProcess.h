#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/SimSocketBus.h"

extern char** environ;

// A tw-dongle-sim daemon with one 2.1 dongle, its socket and state in `folder`, for tests that drive a
// program's code against the daemon as users do. ok() is false when the daemon did not come up within
// 10 s.
class SimDaemonProcess {
  public:
    SimDaemonProcess(const std::filesystem::path& program, const std::filesystem::path& folder)
        : m_socket((folder / "sim.sock").string()) {
        std::filesystem::create_directories(folder / "state");
        std::vector<std::string> arguments = {program.string(), "serve",   "--socket",
                                              m_socket,         "--state", (folder / "state").string()};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string log = (folder / "daemon.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_bus = std::make_unique<tw::hid::SimSocketBus>(m_socket);
        std::string text;
        for (int i = 0; i < 200 && m_pid > 0 && !m_ok; ++i) {
            m_ok = m_bus->control({"dongles"}, text) == 0;
            if (!m_ok) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~SimDaemonProcess() {
        m_bus.reset();
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    SimDaemonProcess(const SimDaemonProcess&) = delete;
    SimDaemonProcess& operator=(const SimDaemonProcess&) = delete;

    bool ok() const { return m_ok; }
    // The HID port of the daemon's dongles, as programs open it when TARNWICK_SIM names the socket.
    std::unique_ptr<tw::hid::IHidPort> port() const { return tw::hid::createSimSocketPort(m_socket); }
    // The output of `tw-dongle-sim ctl ARGUMENTS`; `status` gets its exit status.
    std::string ctl(const std::vector<std::string>& arguments, int* status = nullptr) {
        std::string text;
        const int result = m_bus->control(arguments, text);
        if (status != nullptr) *status = result;
        return text;
    }

  private:
    std::string m_socket;
    pid_t m_pid = -1;
    std::unique_ptr<tw::hid::SimSocketBus> m_bus;
    bool m_ok = false;
};
