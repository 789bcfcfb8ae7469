#include "lib/device/DongleLock.h"

#include "lib/base/CLog.h"

namespace tw::dev {

DongleLock::DongleLock(const std::string& lockPath) {
    if (!lockPath.empty()) m_file.emplace(lockPath);
}

bool DongleLock::lock(sys::IClock& clock) {
    m_mutex.lock();
    if (!m_file || m_fileUnusable || m_file->tryLock()) return true;
    // Refused by no holder: the file cannot be made or locked here. Working on without it beats failing
    // every operation; programs that can use the file still keep out of each other's way. (Asked by its
    // error, not by looking again: another program may let go and take it again in between.)
    if (!m_file->wasBusy()) {
        m_fileUnusable = true;
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[WARNING] Cannot use the dongle's lock file %s\n",
                                  m_file->path().c_str());
        return true;
    }
    if (m_file->lock(clock, kPatience)) return true;
    CLog::getInstance().print(__FILE__, __LINE__, "%z2[WARNING] Another program kept the dongle busy (%s)\n",
                              m_file->path().c_str());
    m_mutex.unlock();
    return false;
}

void DongleLock::unlock() {
    if (m_file) m_file->unlock();
    m_mutex.unlock();
}

}  // namespace tw::dev
