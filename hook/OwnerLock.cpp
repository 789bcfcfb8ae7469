#include "hook/OwnerLock.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tw::hook {

OwnerLock::OwnerLock(std::string path) : m_path(std::move(path)) {}

OwnerLock::~OwnerLock() { release(); }

std::string OwnerLock::defaultPath() {
    // The display name comes from the environment: only plain characters reach the file name.
    const char* display = std::getenv("DISPLAY");
    std::string name = display != nullptr && *display != '\0' ? display : "none";
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!plain) {
            c = '_';
        }
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') {
        return std::string(runtime) + "/pykehook-" + name + ".lock";
    }
    return "/tmp/pykehook-" + std::to_string(getuid()) + "-" + name + ".lock";
}

bool OwnerLock::acquire() {
    if (m_fd >= 0) {
        return true;
    }
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    // The owner's process id, for people looking at the file; the lock itself is what counts.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t ignored = pwrite(fd, pid.data(), pid.size(), 0);
    }
    m_fd = fd;
    return true;
}

void OwnerLock::release() {
    if (m_fd >= 0) {
        close(m_fd);  // drops the lock
        m_fd = -1;
    }
}

}  // namespace tw::hook
