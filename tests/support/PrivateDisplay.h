#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// An X server of the test's own (Xvfb, on the display number it picks) with a system tray host (trayer)
// on it, so that tests of windows and tray icons neither disturb nor depend on a desktop. DISPLAY names it
// while the object lives. ok() is false when Xvfb or trayer is missing or does not come up.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return;
        // -displayfd: the server picks a free display and writes its number when it is ready.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_server =
            spawn("Xvfb", {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        std::string number;
        char c = 0;
        while (m_server > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        if (number.empty()) return;
        const char* previous = std::getenv("DISPLAY");
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        m_name = ":" + number;
        ::setenv("DISPLAY", m_name.c_str(), 1);
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_tray =
            spawn("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
                  &actions);
        posix_spawn_file_actions_destroy(&actions);
        m_ok = m_tray > 0 && awaitTray();
    }
    ~PrivateDisplay() {
        stop(m_tray);
        stop(m_server);
        if (m_hadPrevious) {
            ::setenv("DISPLAY", m_previous.c_str(), 1);
        } else if (!m_name.empty()) {
            ::unsetenv("DISPLAY");
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return m_ok; }
    const std::string& name() const { return m_name; }

  private:
    static pid_t spawn(const char* program, std::vector<std::string> arguments,
                       posix_spawn_file_actions_t* actions) {
        // Through setpriv, so that a test killed by its timeout takes its server and tray host along.
        std::vector<std::string> words{"setpriv", "--pdeathsig", "TERM", program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        return ::posix_spawnp(&pid, "setpriv", actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
    }
    static void stop(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    // The tray host is there once it owns the tray selection of screen 0.
    bool awaitTray() const {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        bool owned = false;
        for (int i = 0; i < 500 && !owned; ++i) {
            owned = XGetSelectionOwner(display, selection) != None;
            if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(display);
        return owned;
    }

    pid_t m_server = -1;
    pid_t m_tray = -1;
    std::string m_name;
    std::string m_previous;
    bool m_hadPrevious = false;
    bool m_ok = false;
};
