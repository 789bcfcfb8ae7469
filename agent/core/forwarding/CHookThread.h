#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/CAgentThread.h"
#include "agent/core/forwarding/HeldOnClient.h"
#include "platform/msg/Message.h"
#include "platform/sys/IClock.h"

// The hook thread: delivers the forwarding session's words to the dongles, in the order the session gave
// them, and keeps per dongle what the client holds by those words. A word the dongle did not take is sent
// again: key, modifier and button words each say a state, so a repeat changes nothing on a client that
// did get the first one (its reply may be what was lost), where a release and a new press would type the
// key twice. What a word that failed every time was about stays in doubt: before the next word to that
// dongle its state is said again, and when the session lets go of the client everything is released and
// flushed. Pointer motion is added up and goes out at most once per 8 ms, and only while there is motion:
// the thread sleeps while the mouse rests.
//
// Threads: Send, Tap, ReleaseModifiers, ReleaseAll, Forget, StartMotion, AddMotion and StopMotion come from
// the forwarding session's thread alone and never wait. Everything else of the object runs on the hook
// thread, which alone sends the session's words and reads the held state. WaitSent is for the threads that
// must not overtake the words posted so far: the polling thread before it changes a connection, the UI
// thread before it powers the dongles off. The motion added up is shared with the session's thread under
// the motion lock.
class CHookThread {
  public:
    static constexpr auto kMotionPeriod = std::chrono::milliseconds(8);
    // One motion word carries 12 bits.
    static constexpr int kMaxMotion = 2047;
    // How often a word that says a state is tried before the client counts as out of step.
    static constexpr int kAttempts = 3;
    static constexpr std::uint16_t kDongles = 6;

    explicit CHookThread(const AgentContext& context);
    ~CHookThread();
    CHookThread(const CHookThread&) = delete;
    CHookThread& operator=(const CHookThread&) = delete;

    // False when the thread could not be made.
    bool Start();
    void Stop();

    // One module word to the dongle's client. Each call returns its place in the order of the posts.
    std::uint64_t Send(std::uint16_t dongle, std::uint16_t word);
    // A key-map replacement: the modifiers (hotkey bits) down, the key down and up, the modifiers up.
    std::uint64_t Tap(std::uint16_t dongle, std::uint16_t modifiers, std::uint8_t usage);
    // Lets go of the modifiers the client holds.
    std::uint64_t ReleaseModifiers(std::uint16_t dongle);
    // Lets go of everything the client holds.
    std::uint64_t ReleaseAll(std::uint16_t dongle);
    // The dongles were opened again: an index may name another dongle, whose client holds nothing of ours.
    std::uint64_t Forget();
    // The place of the last post.
    std::uint64_t Posted() const { return m_posted.load(); }
    // Waits until everything posted up to `place` has gone out (or failed), at most `patience` of real time
    // (it waits for this thread's progress, which the dongle's own timeouts bound). False when it had not.
    bool WaitSent(std::uint64_t place, std::chrono::milliseconds patience);

    // Motion goes to the dongles (those that take pointer input), and the PC's pointer is put back on the
    // parking point after each send so that it stays where forwarding parked it.
    void StartMotion(std::vector<std::uint16_t> dongles, int parkX, int parkY);
    // A relative move, scaled and clamped already.
    void AddMotion(int dx, int dy);
    // Motion not yet sent is dropped and no more goes out.
    void StopMotion();
    // Motion is added up, or on its way to the dongles.
    bool IsMotionPending() const;


  private:
    std::uint64_t post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam = 0);
    void onMessage(const tw::msg::Message& message);
    void sendWord(std::uint16_t dongle, std::uint16_t word);
    // False when every attempt failed.
    bool transmit(std::uint16_t dongle, std::uint16_t word, int attempts);
    // Says again the state of what is in doubt on the dongle's client.
    void reassert(std::uint16_t dongle);
    HeldOnClient held(std::uint16_t dongle) const;
    void releaseAll(std::uint16_t dongle);
    void motionDue();
    void sendMotion(int dx, int dy, const std::vector<std::uint16_t>& dongles);

    AgentContext m_context;
    CAgentThread m_thread;

    std::atomic<std::uint64_t> m_posted{0};
    std::mutex m_doneLock;  // m_done, which WaitSent reads
    std::condition_variable m_doneChanged;
    std::uint64_t m_done = 0;

    // Hook thread only.
    std::array<HeldOnClient, kDongles> m_held{};
    std::array<HeldOnClient::Part, kDongles> m_inDoubt{};
    tw::sys::IClock::TimePoint m_nextMotion{};

    mutable std::mutex m_motionLock;  // what follows
    std::vector<std::uint16_t> m_motionDongles;
    int m_parkX = 0;
    int m_parkY = 0;
    int m_dx = 0;
    int m_dy = 0;
    bool m_motionPosted = false;
    bool m_motionSending = false;
};
