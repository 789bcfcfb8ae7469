#pragma once

#include <string>

namespace tw::hook {

// Which process owns the hook library on this desktop: the one holding an exclusive lock on a file named
// after the display. The system drops the lock when its process dies, so a crashed owner is replaced by
// the next process that asks, and a living one is never.
class OwnerLock {
public:
    explicit OwnerLock(std::string path);
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // $XDG_RUNTIME_DIR (else the temporary folder, with the user's id) / pykehook-<display>.lock.
    static std::string defaultPath();

    // True when this process holds the lock, now or already; false while another process holds it or
    // the file cannot be opened.
    bool acquire();
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace tw::hook
