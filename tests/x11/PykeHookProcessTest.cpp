#include "tests/x11/XTestDisplay.h"

#include <X11/Xlib.h>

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

// Starts probes that load the hook library with a private owner record, and ends them.
class ProbeRunner {
public:
    ProbeRunner()
        : m_runtimeDir(std::filesystem::temp_directory_path() / ("pykehook-owner-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_runtimeDir);
    }
    ~ProbeRunner() {
        for (Probe& p : m_probes) {
            end(p);
        }
        std::filesystem::remove_all(m_runtimeDir);
    }

    // Starts the probe on a display and returns what its init gave (or -1).
    int start(const char* how, const std::string& display, Probe& probe) {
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
        // The test's own environment, so the probe reaches the display as the test does (XAUTHORITY,
        // HOME), with the display and the private runtime folder put in.
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + m_runtimeDir.string(), "DISPLAY=" + display};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0) env.push_back(entry);
        }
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
        const std::string line = readLine(probe);
        return line.empty() ? -1 : std::atoi(line.c_str());
    }

    // The probe's next line of output; empty when it ended.
    static std::string readLine(const Probe& probe) {
        std::string line;
        char c;
        while (read(probe.output, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    static void end(Probe& probe, int signal = SIGKILL) {
        if (probe.pid > 0) {
            close(probe.input);
            close(probe.output);
            kill(probe.pid, signal);
            waitpid(probe.pid, nullptr, 0);
            probe.pid = -1;
        }
    }

    int runOnce() {
        Probe probe;
        const int result = start("once", ":probe", probe);
        end(probe, 0);
        return result;
    }

    Probe& newProbe() { return m_probes.emplace_back(); }

private:
    std::filesystem::path m_runtimeDir;
    std::vector<Probe> m_probes;
};

TEST(PykeHookProcessTest, SecondProcessIsRefusedUntilTheOwnerDies) {
    ProbeRunner runner;
    Probe& owner = runner.newProbe();
    ASSERT_EQ(runner.start("hold", ":probe", owner), 1);
    EXPECT_EQ(runner.runOnce(), 0);
    ProbeRunner::end(owner);
    EXPECT_EQ(runner.runOnce(), 1);
}

class PykeHookUnloadTest : public tw::x11::test::XDisplayTest {
protected:
    // What another client gets when it asks for the keyboard and the pointer (GrabSuccess or
    // AlreadyGrabbed); it gives back what it got.
    std::vector<int> grabResults() {
        Display* d = display();
        const Window root = DefaultRootWindow(d);
        const int keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        const int pointer = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                         CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
        XUngrabPointer(d, CurrentTime);
        XSync(d, False);
        return {keyboard, pointer};
    }

    ProbeRunner m_runner;
};

TEST_F(PykeHookUnloadTest, UnloadingGivesKeyboardAndPointerBack) {
    Probe& agent = m_runner.newProbe();
    ASSERT_EQ(m_runner.start("capture", std::getenv("DISPLAY"), agent), 1);
    ASSERT_EQ(ProbeRunner::readLine(agent), "taken");
    EXPECT_EQ(grabResults(), (std::vector<int>{AlreadyGrabbed, AlreadyGrabbed}));
    ASSERT_EQ(write(agent.input, "u", 1), 1);
    ASSERT_EQ(ProbeRunner::readLine(agent), "unloaded");  // the process lives on without the library
    EXPECT_EQ(grabResults(), (std::vector<int>{GrabSuccess, GrabSuccess}));
}

}  // namespace
