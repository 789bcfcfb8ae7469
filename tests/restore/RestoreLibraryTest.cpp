// libTWRestore.so as the updater meets it: a program beside a Lib folder holding the library and its
// settings binds the one export and calls the operations by slot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/settings/FileText.h"
#include "tests/settings/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class CallingProgram {
  public:
    CallingProgram() {
        fs::create_directories(m_folder.path() / "Lib");
        fs::copy_file(TW_PROBE_PATH, program());
        fs::copy_file(TW_RESTORE_LIBRARY_PATH, m_folder.path() / "Lib" / "libTWRestore.so");
    }
    fs::path program() const { return m_folder.path() / "updater"; }
    fs::path settings() const { return m_folder.path() / "Lib" / "restore.tk"; }

    // Runs the program without a dongle in a home of its own; its standard output and error.
    std::pair<std::string, std::string> run() {
        const fs::path out = m_folder.path() / "out";
        const fs::path err = m_folder.path() / "err";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (!entry.starts_with("TARNWICK_SIM=") && !entry.starts_with("HOME=") &&
                !entry.starts_with("XDG_"))
                env.push_back(entry);
        }
        env.push_back("HOME=" + (m_folder.path() / "home").string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string path = program().string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out) << ReadFile(err);
        return {ReadFile(out), ReadFile(err)};
    }

  private:
    TempFolder m_folder;
};

TEST(RestoreLibrary, TheUpdaterCallsTheSevenOperationsBySlot) {
    CallingProgram updater;
    WriteFile(
        updater.settings(),
        "[COMMON]\nUserBackup=1\nAutoExec=1\nSkipLog=1\n[NAME]\n"
        "Bluetooth=A Bluetooth name longer than thirty characters\nVolume=TARNWICK\nExecute=VandroAir\n");
    const auto [out, err] = updater.run();
    EXPECT_EQ(out,
              "internals exported: 0\n"
              "0 TakeUserInfo: 1\n"
              "1 RestoreUserInfo: 0\n"
              "2 GetBluetoothName: A Bluetooth name longer than t\n"
              "3 GetVolumeName: TARNWICK\n"
              "4 GetExecuteName: VandroAir\n"
              "5 IsAutoExec: 1\n"
              "6 IsSkipLog: 1\n");
    EXPECT_EQ(err.find("Can't find restore.tk!"), std::string::npos) << err;
}

TEST(RestoreLibrary, ACallerWithoutRestoreTkIsToldAndGetsEmptySettings) {
    CallingProgram updater;
    const auto [out, err] = updater.run();
    EXPECT_NE(out.find("0 TakeUserInfo: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("2 GetBluetoothName: \n3 GetVolumeName: \n4 GetExecuteName: \n5 IsAutoExec: 0\n"
                       "6 IsSkipLog: 0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(err.find("Can't find restore.tk!"), std::string::npos) << err;
    EXPECT_NE(err.find("Disable User Backup!!"), std::string::npos) << err;
}

}  // namespace
