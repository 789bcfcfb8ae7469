#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/sys/IPowerEvents.h"

struct sd_bus;
struct sd_bus_slot;

namespace tw::sys {

// Sleep and wake-up as logind announces them on the system bus (PrepareForSleep). While awake it holds a
// delay inhibitor, so the system waits for suspendHandled() (or logind's own limit) before it sleeps.
//
// Threads: the bus connection belongs to the watcher's thread; suspendHandled() only closes the
// inhibitor's descriptor, under a lock.
class LogindPowerEvents final : public IPowerEvents {
  public:
    LogindPowerEvents() = default;
    ~LogindPowerEvents() override;
    LogindPowerEvents(const LogindPowerEvents&) = delete;
    LogindPowerEvents& operator=(const LogindPowerEvents&) = delete;

    // False when the system bus cannot be reached or nobody there owns logind's name.
    bool start(Listener listener) override;
    void stop() override;
    void suspendHandled() override;

  private:
    struct Signal;  // sd-bus's callback, which reaches the members below
    void onPrepareForSleep(bool sleeping);
    void run();
    void takeInhibitor();
    void releaseInhibitor();
    void release();

    Listener m_listener;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_match = nullptr;
    int m_stopFd = -1;
    std::mutex m_inhibitorLock;
    int m_inhibitor = -1;
    std::thread m_thread;
};

}  // namespace tw::sys
