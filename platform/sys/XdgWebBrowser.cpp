#include "platform/sys/XdgWebBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace tw::sys {

bool XdgWebBrowser::open(std::string_view address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        return false;
    }
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // xdg-open hands the address to the browser and ends; reap it without making the caller wait.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace tw::sys
