#pragma once

#include <string>
#include <string_view>

#include "platform/sys/IClock.h"

namespace tw::sys {

// A lock between processes of this user: an exclusive flock() on a file, by convention in the runtime
// folder and named after what it guards (one per dongle for the device layer, "VandroAir" for the agent's
// single instance, the display for the hook library's owner).
//
// The system drops the lock when its holder's process dies, so a crashed holder never blocks the next one;
// the file itself stays and is never removed (removing it would let two holders lock different files).
//
//   NamedLock lock(NamedLock::runtimePath("VandroAir"));
//   if (!lock.tryLock()) { /* another instance runs */ }          // held until unlock() or destruction
//   if (NamedLock::isHeldElsewhere(path)) { /* the agent runs */ }  // a look that takes nothing
//   if (!lock.lock(clock, std::chrono::seconds(5))) { /* still busy after 5 s */ }
//
// Threads: one object is used by one thread at a time. Two objects on the same path exclude each other
// even within one process (each opens the file itself), but one object held by a thread does not keep
// other threads of its process out: share a mutex around it for that.
class NamedLock {
  public:
    // $XDG_RUNTIME_DIR/<name>.lock when that variable holds an absolute path, else
    // /tmp/<name>-<user id>.lock. Characters of name other than letters, digits, '.', '-' and '_' become
    // '_', so outside text (a display name, a device path) cannot reach another folder.
    static std::string runtimePath(std::string_view name);
    // <folder>/<name>.lock, name made plain as above.
    static std::string pathIn(const std::string& folder, std::string_view name);

    // True while another holder has the lock at path. Creates no file: a missing file is a free lock.
    static bool isHeldElsewhere(const std::string& path);

    explicit NamedLock(std::string path);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Takes the lock without waiting (creating the file, mode 0600, when missing). True when this object
    // holds it, now or already; false while another holder has it or the file cannot be opened.
    bool tryLock();
    // Waits up to `patience` on the clock, trying every millisecond. False when the wait ran out or the
    // file cannot be opened.
    bool lock(IClock& clock, IClock::Duration patience);
    void unlock();
    bool isHeld() const { return m_held; }
    // True when the last tryLock() was refused because another holder had the lock, false when the file
    // could not be opened or locked at all.
    bool wasBusy() const { return m_busy; }

    // Writes this process's id into the file, for people looking at it; the lock is what counts.
    void recordOwner();
    const std::string& path() const { return m_path; }

  private:
    bool openFile();

    std::string m_path;
    int m_fd = -1;  // kept open between holds, so a hold costs one system call
    bool m_held = false;
    bool m_busy = false;
};

}  // namespace tw::sys
