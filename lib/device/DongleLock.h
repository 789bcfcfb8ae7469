#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sys/IClock.h"
#include "platform/sys/NamedLock.h"

namespace tw::dev {

// Keeps each exchange with one dongle whole. Every open handle of a HID device receives every input report
// and a reply is matched to its request by two words only, so no other exchange may run between a
// request and its replies: the threads of this process take turns on a mutex, other programs (the agent,
// twctl, the updater, the restore library) on the dongle's lock file, held for one operation at a time.
//
// Threads: any thread; lock() and unlock() come in pairs on the same thread.
class DongleLock {
  public:
    // How long an operation waits for another program to let the dongle go before it gives up: longer than
    // the longest operation may hold it (a chip erase or a polled command is given 60 s).
    static constexpr std::chrono::seconds kPatience{70};

    // An empty path: only this process can reach the dongle, so the mutex alone serves.
    explicit DongleLock(const std::string& lockPath);
    DongleLock(const DongleLock&) = delete;
    DongleLock& operator=(const DongleLock&) = delete;

    // Blocks until this thread may talk to the dongle. False, holding nothing, when another program kept it
    // longer than kPatience. A lock file that cannot be made is reported once and then done without.
    bool lock(sys::IClock& clock);
    void unlock();

  private:
    std::mutex m_mutex;
    std::optional<sys::NamedLock> m_file;
    bool m_fileUnusable = false;  // guarded by m_mutex
};

}  // namespace tw::dev
