#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A probe process with its standard input and output on pipes.
struct Probe {
    pid_t pid = -1;
    int input = -1;   // write end of its standard input
    int output = -1;  // read end of its standard output
};

class PykeHookProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_runtimeDir = std::filesystem::temp_directory_path() / ("pykehook-owner-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_runtimeDir);
    }
    void TearDown() override {
        for (Probe& p : m_probes) {
            if (p.pid > 0) {
                close(p.input);
                close(p.output);
                kill(p.pid, SIGKILL);
                waitpid(p.pid, nullptr, 0);
            }
        }
        std::filesystem::remove_all(m_runtimeDir);
    }

    // Starts the probe and returns what its init gave (or -1).
    int startProbe(const char* how, Probe& probe) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return -1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + m_runtimeDir.string(), "DISPLAY=:probe"};
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string program = TW_PROBE_PATH;
        std::string library = TW_PYKEHOOK_PATH;
        std::string mode = how;
        char* argv[] = {program.data(), library.data(), mode.data(), nullptr};
        const int spawned = posix_spawn(&probe.pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        probe.input = in[1];
        probe.output = out[0];
        if (spawned != 0) {
            probe.pid = -1;
            return -1;
        }
        std::string line;
        char c;
        while (read(probe.output, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line.empty() ? -1 : std::atoi(line.c_str());
    }

    int runOnce() {
        Probe probe;
        const int result = startProbe("once", probe);
        int status = 0;
        waitpid(probe.pid, &status, 0);
        close(probe.input);
        close(probe.output);
        return result;
    }

    std::filesystem::path m_runtimeDir;
    std::vector<Probe> m_probes;
};

TEST_F(PykeHookProcessTest, SecondProcessIsRefusedUntilTheOwnerDies) {
    m_probes.emplace_back();
    Probe& owner = m_probes.back();
    ASSERT_EQ(startProbe("hold", owner), 1);
    EXPECT_EQ(runOnce(), 0);
    kill(owner.pid, SIGKILL);
    waitpid(owner.pid, nullptr, 0);
    close(owner.input);
    close(owner.output);
    owner.pid = -1;
    EXPECT_EQ(runOnce(), 1);
}

}  // namespace
