#include "platform/sys/SpawnProgramStarter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace tw::sys {

bool SpawnProgramStarter::start(const std::filesystem::path& program,
                                const std::filesystem::path& workingFolder) {
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    pid_t pid = 0;
    std::string file = program.string();
    char* argv[] = {file.data(), nullptr};
    const bool started = ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0 &&
                         ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace tw::sys
