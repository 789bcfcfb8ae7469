#include "platform/sys/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace tw::sys {

namespace {

bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

int lockFile(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::string NamedLock::pathIn(const std::string& folder, std::string_view name) {
    std::string file(name);
    for (char& c : file) {
        if (!plain(c)) c = '_';
    }
    return folder + "/" + file + ".lock";
}

std::string NamedLock::runtimePath(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') return pathIn(runtime, name);
    return pathIn("/tmp", std::string(name) + "-" + std::to_string(getuid()));
}

bool NamedLock::isHeldElsewhere(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused only while someone holds the exclusive one.
    const bool held = lockFile(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);  // drops the shared lock, if taken
    return held;
}

NamedLock::NamedLock(std::string path) : m_path(std::move(path)) {}

NamedLock::~NamedLock() {
    if (m_fd >= 0) close(m_fd);  // drops the lock
}

bool NamedLock::openFile() {
    if (m_fd < 0) m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

bool NamedLock::tryLock() {
    if (m_held) return true;
    m_busy = false;
    if (!openFile()) return false;
    m_held = lockFile(m_fd, LOCK_EX | LOCK_NB) == 0;
    m_busy = !m_held && errno == EWOULDBLOCK;
    return m_held;
}

bool NamedLock::lock(IClock& clock, IClock::Duration patience) {
    if (tryLock()) return true;
    if (m_fd < 0) return false;
    const IClock::TimePoint deadline = clock.now() + patience;
    while (clock.now() < deadline) {
        clock.sleepFor(std::chrono::milliseconds(1));
        if (tryLock()) return true;
    }
    return false;
}

void NamedLock::unlock() {
    if (!m_held) return;
    lockFile(m_fd, LOCK_UN);
    m_held = false;
}

void NamedLock::recordOwner() {
    if (!m_held) return;
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t ignored = pwrite(m_fd, pid.data(), pid.size(), 0);
    }
}

}  // namespace tw::sys
