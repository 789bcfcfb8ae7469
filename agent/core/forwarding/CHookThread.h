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
#include "agent/core/forwarding/CPointerMotion.h"
#include "agent/core/forwarding/HeldOnClient.h"
#include "platform/msg/Message.h"
#include "platform/sys/IClock.h"

// The hook thread: delivers the forwarding session's words to the dongles, in the order the session gave
// them, and keeps per dongle what the client holds by those words. A word the dongle did not take is sent
// again: key, modifier and button words each say a state, so a repeat changes nothing on a client that
// did get the first one (its reply may be what was lost), where a release and a new press would type the
// key twice. What a word that failed every time was about stays in doubt: before the next word to that
// dongle its state is said again, and when the session lets go of the client everything is released and
// flushed.
//
// The hook library reports the pointer here (its queue is the library's agent window): each position
// becomes the client's motion while the session has motion on, sent at most once per 8 ms and only while
// there is motion. Between two sends the moves wait in the queue and are taken together when the slot
// comes, so a fast mouse wakes the thread once a slot, not once a move, and a resting one not at all. The
// PC's pointer is put back on the parking point at most ten times a second, and once the mouse rests.
// Buttons and wheel go on to the session, which owns their state; they wait with the moves, and motion
// goes out before a button, so that a click lands where the pointer was moved.
//
// Threads: Send, Tap, ReleaseModifiers, ReleaseAll, Forget, StartMotion and StopMotion come from the
// forwarding session's thread alone and never wait. Everything else of the object runs on the hook thread,
// which alone sends the session's words and the motion and reads the held state. WaitSent is for the
// threads that must not overtake the words posted so far: the polling thread before it changes a
// connection, the UI thread before it powers the dongles off. SetSensitivity from any thread.
class CHookThread {
  public:
    static constexpr auto kMotionPeriod = std::chrono::milliseconds(8);
    // One motion word carries 12 bits.
    static constexpr int kMaxMotion = 2047;
    // How often a word that says a state is tried before the client counts as out of step.
    static constexpr int kAttempts = 3;
    static constexpr std::uint16_t kDongles = 6;

    // The PC's pointer is parked again at most this often while the mouse moves.
    static constexpr auto kParkPeriod = std::chrono::milliseconds(100);

    explicit CHookThread(const AgentContext& context);
    ~CHookThread();
    CHookThread(const CHookThread&) = delete;
    CHookThread& operator=(const CHookThread&) = delete;

    // False when the thread could not be made. Buttons and wheel go on to the session's queue.
    bool Start(tw::msg::QueueId session);
    void Stop();
    // Where the hook library reports the pointer.
    tw::msg::QueueId Queue() const { return m_thread.ThreadId(); }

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

    // Positions count from the parking point, where forwarding put the pointer, with the scale it measured;
    // their motion goes to the dongles (those that take pointer input).
    std::uint64_t StartMotion(std::vector<std::uint16_t> dongles, int parkX, int parkY, int scale);
    // Motion not yet sent is dropped and no more goes out.
    std::uint64_t StopMotion();
    void SetSensitivity(std::uint32_t sensitivity) { m_motion.SetSensitivity(sensitivity); }
    // Motion is added up, or on its way to the dongles, or the pointer is still to be parked.
    bool IsMotionPending() const { return m_motionPending.load(); }

    // Runs on the hook thread once everything posted to it before has been handled; for tests.
    void Sync();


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
    void onPosition(int x, int y);
    // The hook library's messages that wait for the motion's slot.
    std::pair<std::uint32_t, std::uint32_t> nextMessages() const;
    // The slot has come: the moves and buttons that waited for it are taken, the motion sent.
    void slotCame();
    // Sends what motion added up, when its slot has come or `now` says so; else waits for the slot.
    void motionDue(bool now);
    void sendMotion();
    void parkDue();
    void updatePending();

    AgentContext m_context;
    CAgentThread m_thread;

    std::atomic<std::uint64_t> m_posted{0};
    std::mutex m_doneLock;  // m_done, which WaitSent reads
    std::condition_variable m_doneChanged;
    std::uint64_t m_done = 0;

    // Hook thread only.
    std::array<HeldOnClient, kDongles> m_held{};
    std::array<HeldOnClient::Part, kDongles> m_inDoubt{};
    tw::msg::QueueId m_session = tw::msg::kNoQueue;
    CPointerMotion m_motion;
    std::vector<std::uint16_t> m_motionDongles;
    int m_parkX = 0;
    int m_parkY = 0;
    int m_dx = 0;
    int m_dy = 0;
    bool m_slotAwaited = false;
    // Motion went out and its next slot has not come: the hook library's messages wait in the queue.
    bool m_holdingInput = false;
    tw::sys::IClock::TimePoint m_nextMotion{};
    // Motion sent since the pointer was last parked, and when that was.
    bool m_offPark = false;
    bool m_parkAwaited = false;
    tw::sys::IClock::TimePoint m_nextPark{};
    std::atomic<bool> m_motionPending{false};
};
