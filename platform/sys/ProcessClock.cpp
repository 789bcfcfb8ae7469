#include <atomic>

#include "platform/sys/IClock.h"
#include "platform/sys/RealClock.h"

namespace tw::sys {

namespace {

std::atomic<IClock*> g_installedClock{nullptr};

}  // namespace

IClock& processClock() {
    if (IClock* clock = g_installedClock.load(std::memory_order_acquire)) {
        return *clock;
    }
    // Never destroyed: threads may still wait on it while the process ends.
    static RealClock* const realClock = new RealClock;
    return *realClock;
}

void setProcessClock(IClock* clock) { g_installedClock.store(clock, std::memory_order_release); }

}  // namespace tw::sys
