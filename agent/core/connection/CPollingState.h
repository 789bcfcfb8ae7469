#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lib/base/TWDevTypes.h"

class CHookMgr;
class CHIDTrans;
class IConnectionListener;
namespace tw::sys {
class IClock;
class IClockWaiter;
}  // namespace tw::sys

// The polling thread: ten times a second it reads every dongle's state record, accepts the connection
// state once the connection has settled, and reports each change once to its listener when the module is
// sound. It also runs the connection jobs other threads give it (connecting and disconnecting clients,
// the wait for the modifiers before forwarding starts), between two cycles and in the order given, so
// that what it reports never crosses a change it made itself: after a job it takes the dongle's state as
// it then is, without reporting it.
//
// Threads: Start and Stop belong to the UI thread; Post from any thread; Cycle and the jobs run on the
// polling thread (tests call Cycle directly instead), which alone writes the connection state, the
// handled state and the client lamps of the hook manager once the initial job has handed them over.
class CPollingState {
  public:
    static constexpr auto kPeriod = std::chrono::milliseconds(100);
    static constexpr auto kErrorPause = std::chrono::milliseconds(200);

    // The connection state and client after a job.
    struct Learnt {
        std::uint32_t state = 0;
        BDAddr address{};
    };

    CPollingState(CHookMgr& hooks, CHIDTrans& trans, tw::sys::IClock& clock);
    ~CPollingState();
    CPollingState(const CPollingState&) = delete;
    CPollingState& operator=(const CPollingState&) = delete;

    // Before Start: who hears of the changes.
    void SetListener(IConnectionListener* listener) { m_listener = listener; }
    // False when the thread could not be made.
    bool Start();
    // Wakes the thread from its pause; it ends when it finds the hook manager's polling flag clear.
    void Stop();

    // A job for the polling thread, run before its next cycle.
    void Post(std::function<void()> job);
    // The jobs given so far, then one pass over the attached dongles.
    void Cycle();
    // The jobs given so far; how many there were.
    int RunJobs();

    // Jobs' steps (polling thread): disconnects the dongle's client, if any, and connects the one with the
    // address (none: the dongle's last client): 0 or the failing operation's result.
    std::int32_t Connect(std::uint16_t dongle, const std::optional<BDAddr>& address);
    // The dongle's state as it is after a change the thread made itself, taken as handled. `expected` stands
    // in where the record cannot tell (unreadable, or a connection still settling).
    Learnt Learn(std::uint16_t dongle, const std::optional<Learnt>& expected);

    // Module status word bits: running is bit 15 set and bit 14 clear; bit 10 marks a failed start;
    // bit 7 a connection that is still settling.
    static bool ModuleSound(std::uint16_t status) { return (status & 0xC400) == 0x8000; }
    static bool Settling(std::uint16_t status) { return (status & 0x0083) == 0x0083; }

  private:
    void run();
    // A change of the dongle's connection state, handed on once; false when it is to be seen again.
    void report(std::uint16_t dongle, std::uint32_t state);

    CHookMgr& m_hooks;
    CHIDTrans& m_trans;
    tw::sys::IClock& m_clock;
    IConnectionListener* m_listener = nullptr;
    std::unique_ptr<tw::sys::IClockWaiter> m_waiter;
    std::mutex m_jobLock;
    std::deque<std::function<void()>> m_jobs;
    std::uint32_t m_visits = 0;
    std::thread m_thread;
};
