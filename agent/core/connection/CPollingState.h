#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CHookMgr;
class CHIDTrans;
namespace tw::sys {
class IClock;
class IClockWaiter;
}  // namespace tw::sys

// The polling thread: ten times a second it reads every dongle's state record, accepts the connection
// state once the connection has settled, and hands a change to the hook manager when the module is
// sound.
//
// Threads: Start and Stop belong to the UI thread; Cycle runs on the polling thread (tests call it
// directly instead). Its only shared state is the hook manager's, see CHookMgr.
class CPollingState {
  public:
    static constexpr auto kPeriod = std::chrono::milliseconds(100);
    static constexpr auto kErrorPause = std::chrono::milliseconds(200);

    CPollingState(CHookMgr& hooks, CHIDTrans& trans, tw::sys::IClock& clock);
    ~CPollingState();
    CPollingState(const CPollingState&) = delete;
    CPollingState& operator=(const CPollingState&) = delete;

    // False when the thread could not be made.
    bool Start();
    // Wakes the thread from its pause; it ends when it finds the hook manager's polling flag clear.
    void Stop();

    // One pass over the attached dongles.
    void Cycle();

    // Module status word bits: running is bit 15 set and bit 14 clear; bit 10 marks a failed start;
    // bit 7 a connection that is still settling.
    static bool ModuleSound(std::uint16_t status) { return (status & 0xC400) == 0x8000; }
    static bool Settling(std::uint16_t status) { return (status & 0x0083) == 0x0083; }

  private:
    void run();
    // Waits out the period on the clock, or less when Stop wakes it; false once the thread is to end.
    bool pause(std::chrono::milliseconds period);

    CHookMgr& m_hooks;
    CHIDTrans& m_trans;
    tw::sys::IClock& m_clock;
    std::unique_ptr<tw::sys::IClockWaiter> m_waiter;
    std::uint32_t m_visits = 0;
    std::thread m_thread;
};
