#include "agent/core/forwarding/CHookThread.h"

#include <algorithm>
#include <future>

#include "agent/core/forwarding/ModuleWords.h"
#include "hook/HookMessages.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "platform/input/IPointer.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::words;

namespace {

// The hook thread's own messages (its queue carries nothing else).
constexpr std::uint32_t kWord = tw::msg::WM_USER + 1;
constexpr std::uint32_t kTap = tw::msg::WM_USER + 2;
constexpr std::uint32_t kReleaseModifiers = tw::msg::WM_USER + 3;
constexpr std::uint32_t kReleaseAll = tw::msg::WM_USER + 4;
constexpr std::uint32_t kForget = tw::msg::WM_USER + 5;
constexpr std::uint32_t kStartMotion = tw::msg::WM_USER + 6;
constexpr std::uint32_t kStopMotion = tw::msg::WM_USER + 7;
constexpr std::uint32_t kSync = tw::msg::WM_USER + 8;
constexpr std::uintptr_t kMotionTimer = 1;
constexpr std::uintptr_t kParkTimer = 2;

CLog& logger() {
    return CLog::getInstance();
}

void trace(std::int32_t code) {
    logger().print(__FILE__, __LINE__, "%s(%d) : *** TRACE *** code = 0x%x!\n", __FILE__, __LINE__, code);
}

}  // namespace

CHookThread::CHookThread(const AgentContext& context) : m_context(context), m_thread(context.runtime, "tw-hook") {}

CHookThread::~CHookThread() {
    Stop();
}

bool CHookThread::Start(tw::msg::QueueId session) {
    m_session = session;
    return m_thread.Start([this](const tw::msg::Message& message) { onMessage(message); },
                          [this] { return nextMessages(); });
}

// The thread's own messages and its timers; the hook library's are WM_APP's.
std::pair<std::uint32_t, std::uint32_t> CHookThread::nextMessages() const {
    return m_holdingInput ? std::pair<std::uint32_t, std::uint32_t>{tw::msg::WM_TIMER, tw::msg::WM_APP - 1}
                          : std::pair<std::uint32_t, std::uint32_t>{0, 0};
}

void CHookThread::Stop() {
    m_thread.Stop();
    std::lock_guard lock(m_doneLock);
    // Nothing posted now will be sent: nobody may wait for it.
    m_done = m_posted.load();
    m_doneChanged.notify_all();
}

std::uint64_t CHookThread::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // One poster (the session's thread), so the place and the queue's order agree.
    if (!m_context.runtime.post(m_thread.ThreadId(), message, wParam, lParam)) {
        logger().print(__FILE__, __LINE__, "%z2[ERROR] The hook thread takes no word (0x%x).\n", message);
        return m_posted.load();
    }
    return ++m_posted;
}

std::uint64_t CHookThread::Send(std::uint16_t dongle, std::uint16_t word) {
    return post(kWord, dongle, word);
}

std::uint64_t CHookThread::Tap(std::uint16_t dongle, std::uint16_t modifiers, std::uint8_t usage) {
    return post(kTap, dongle, static_cast<std::intptr_t>(modifiers) << 8 | usage);
}

std::uint64_t CHookThread::ReleaseModifiers(std::uint16_t dongle) {
    return post(kReleaseModifiers, dongle);
}

std::uint64_t CHookThread::ReleaseAll(std::uint16_t dongle) {
    return post(kReleaseAll, dongle);
}

std::uint64_t CHookThread::Forget() {
    return post(kForget, 0);
}

// The dongles as a mask in wParam; the parking point (16 bits each) and the scale in lParam.
std::uint64_t CHookThread::StartMotion(std::vector<std::uint16_t> dongles, int parkX, int parkY, int scale) {
    std::uintptr_t mask = 0;
    for (const std::uint16_t dongle : dongles) {
        if (dongle < kDongles) mask |= 1u << dongle;
    }
    const auto point = static_cast<std::intptr_t>(static_cast<std::uint16_t>(parkX)) |
                       static_cast<std::intptr_t>(static_cast<std::uint16_t>(parkY)) << 16 |
                       static_cast<std::intptr_t>(scale & 0xFF) << 32;
    return post(kStartMotion, mask, point);
}

std::uint64_t CHookThread::StopMotion() {
    return post(kStopMotion, 0);
}

void CHookThread::Sync() {
    std::promise<void> done;
    if (m_context.runtime.post(m_thread.ThreadId(), kSync, 0, reinterpret_cast<std::intptr_t>(&done))) {
        done.get_future().wait();
    }
}

bool CHookThread::WaitSent(std::uint64_t place, std::chrono::milliseconds patience) {
    std::unique_lock lock(m_doneLock);
    return m_doneChanged.wait_for(lock, patience, [&] { return m_done >= place; });
}

HeldOnClient CHookThread::held(std::uint16_t dongle) const {
    return dongle < kDongles ? m_held[dongle] : HeldOnClient{};
}

void CHookThread::onMessage(const tw::msg::Message& message) {
    const auto dongle = static_cast<std::uint16_t>(message.wParam);
    switch (message.message) {
        case tw::hook::WM_HOOK_MOTION:
            onPosition(static_cast<int>(static_cast<std::intptr_t>(message.wParam)), static_cast<int>(message.lParam));
            return;
        case tw::hook::WM_HOOK_BUTTON:
        case tw::hook::WM_HOOK_WHEEL:
            m_context.runtime.post(m_session, message.message, message.wParam, message.lParam);
            return;
        case tw::msg::WM_TIMER:
            if (message.wParam == kMotionTimer) {
                m_slotAwaited = false;
                slotCame();
            } else {
                m_parkAwaited = false;
                parkDue();
            }
            updatePending();
            return;
        case kSync:
            reinterpret_cast<std::promise<void>*>(message.lParam)->set_value();
            return;
        case kWord:
            sendWord(dongle, static_cast<std::uint16_t>(message.lParam));
            break;
        case kTap:
            if (dongle < kDongles) {
                reassert(dongle);
                m_context.trans.Device_FakeKey(dongle, static_cast<std::uint16_t>(message.lParam >> 8),
                                               static_cast<std::uint8_t>(message.lParam & 0xFF));
            }
            break;
        case kReleaseModifiers:
            if (const std::uint8_t modifiers = held(dongle).modifiers; modifiers != 0) {
                sendWord(dongle, kModifiersUp | modifiers);
            }
            break;
        case kReleaseAll:
            releaseAll(dongle);
            break;
        case kForget:
            m_held = {};
            m_inDoubt = {};
            break;
        case kStartMotion: {
            m_motionDongles.clear();
            for (std::uint16_t d = 0; d < kDongles; ++d) {
                if (message.wParam & (1u << d)) m_motionDongles.push_back(d);
            }
            m_parkX = static_cast<std::int16_t>(message.lParam & 0xFFFF);
            m_parkY = static_cast<std::int16_t>((message.lParam >> 16) & 0xFFFF);
            m_motion.Begin(m_parkX, m_parkY, static_cast<int>((message.lParam >> 32) & 0xFF));
            m_dx = m_dy = 0;
            m_offPark = false;
            updatePending();
            break;
        }
        case kStopMotion:
            m_motionDongles.clear();
            m_dx = m_dy = 0;
            m_offPark = false;  // the session parks it as it gives the pointer back
            updatePending();
            break;
        default:
            return;
    }
    std::lock_guard lock(m_doneLock);
    ++m_done;
    m_doneChanged.notify_all();
}

void CHookThread::sendWord(std::uint16_t dongle, std::uint16_t word) {
    if (dongle >= kDongles) {
        return;
    }
    reassert(dongle);
    if ((word & 0xFF00) == kButtons && (m_dx != 0 || m_dy != 0)) {
        motionDue(true);
    }
    const bool saysState = m_held[dongle].apply(word);
    if (!transmit(dongle, word, saysState ? kAttempts : 1) && saysState) {
        logger().print(__FILE__, __LINE__, "%z4[INFO] Dongle %d did not take word 0x%04x; said again with the next.\n",
                       dongle, word);
        m_inDoubt[dongle].add(word);
    }
}

bool CHookThread::transmit(std::uint16_t dongle, std::uint16_t word, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::int32_t r = m_context.trans.Device_TxData(dongle, 1, &word);
        if (r == 0) {
            return true;
        }
        trace(r);
    }
    return false;
}

void CHookThread::reassert(std::uint16_t dongle) {
    HeldOnClient::Part& doubt = m_inDoubt[dongle];
    if (!doubt.any()) {
        return;
    }
    for (const std::uint16_t word : m_held[dongle].stateWords(doubt)) {
        if (!transmit(dongle, word, 1)) {
            return;  // still in doubt: said again before the next word
        }
    }
    logger().print(__FILE__, __LINE__, "%z4[INFO] The client of dongle %d is in step again.\n", dongle);
    doubt = {};
}

void CHookThread::releaseAll(std::uint16_t dongle) {
    if (dongle >= kDongles) {
        return;
    }
    // Everything held is let go of, what was in doubt too; the module's flush after them makes good any
    // that did not arrive, and without it they stay in doubt for the next session.
    HeldOnClient::Part doubt = m_inDoubt[dongle];
    std::vector<std::uint16_t> words = HeldOnClient{}.stateWords(doubt);
    const std::vector<std::uint16_t> releases = m_held[dongle].releaseWords();
    words.insert(words.end(), releases.begin(), releases.end());
    m_held[dongle] = {};
    for (const std::uint16_t word : words) {
        if (!transmit(dongle, word, kAttempts)) {
            doubt.add(word);
        }
    }
    m_inDoubt[dongle] = transmit(dongle, kFlush, kAttempts) ? HeldOnClient::Part{} : doubt;
}

// ---------------------------------------------------------------------------------------------------
// Motion

void CHookThread::onPosition(int x, int y) {
    int dx = 0;
    int dy = 0;
    if (m_motionDongles.empty() || !m_motion.MotionTo(x, y, dx, dy)) {
        return;
    }
    m_dx += dx;
    m_dy += dy;
    motionDue(false);
    updatePending();
}

void CHookThread::motionDue(bool now) {
    if (m_dx == 0 && m_dy == 0) {
        return;
    }
    const tw::sys::IClock::TimePoint time = m_context.clock.now();
    if (!now && time < m_nextMotion) {
        if (!m_slotAwaited) {
            m_context.runtime.setTimer(m_thread.ThreadId(), kMotionTimer, m_nextMotion - time, false);
            m_slotAwaited = true;
        }
        return;
    }
    m_nextMotion = time + kMotionPeriod;
    sendMotion();
    parkDue();
    // Until the next slot the moves wait in the queue.
    if (!m_slotAwaited) {
        m_context.runtime.setTimer(m_thread.ThreadId(), kMotionTimer, kMotionPeriod, false);
        m_slotAwaited = true;
    }
    m_holdingInput = true;
}

void CHookThread::slotCame() {
    m_holdingInput = false;
    tw::msg::Message message;
    while (m_context.runtime.peek(m_thread.ThreadId(), message, tw::hook::WM_HOOK_KEY, tw::hook::WM_HOOK_MOTION, true)) {
        if (message.message == tw::hook::WM_HOOK_MOTION) {
            int dx = 0;
            int dy = 0;
            if (!m_motionDongles.empty() &&
                m_motion.MotionTo(static_cast<int>(static_cast<std::intptr_t>(message.wParam)),
                                  static_cast<int>(message.lParam), dx, dy)) {
                m_dx += dx;
                m_dy += dy;
            }
        } else {
            // A button after moves: the moves go first, then it goes on to the session.
            motionDue(true);
            onMessage(message);
        }
    }
    // Nothing came during the slot: the mouse rests, and the next move goes out at once.
    motionDue(true);
}

// Motion that adds up beyond what one word carries goes out in several commands; what a dongle did not
// take is kept for the next slot, with what comes meanwhile.
void CHookThread::sendMotion() {
    int dx = 0;
    int dy = 0;
    std::swap(dx, m_dx);
    std::swap(dy, m_dy);
    m_offPark = true;
    while (dx != 0 || dy != 0) {
        const int stepX = std::clamp(dx, -kMaxMotion, kMaxMotion);
        const int stepY = std::clamp(dy, -kMaxMotion, kMaxMotion);
        const std::uint16_t words[2] = {static_cast<std::uint16_t>(kMotionX | (stepX & 0x0FFF)),
                                        static_cast<std::uint16_t>(kMotionY | (stepY & 0x0FFF))};
        for (const std::uint16_t dongle : m_motionDongles) {
            if (const std::int32_t r = m_context.trans.Device_TxData(dongle, 2, words); r != 0) {
                trace(r);
                m_dx += dx;
                m_dy += dy;
                motionDue(false);
                return;
            }
        }
        dx -= stepX;
        dy -= stepY;
    }
}

// The pointer is not parked after every send: the desktop sees none of its moves, and the hook library's
// positions do not follow warps, so parking is only what the user sees of the PC's pointer.
void CHookThread::parkDue() {
    if (!m_offPark) {
        return;
    }
    const tw::sys::IClock::TimePoint time = m_context.clock.now();
    if (time < m_nextPark) {
        if (!m_parkAwaited) {
            m_context.runtime.setTimer(m_thread.ThreadId(), kParkTimer, m_nextPark - time, false);
            m_parkAwaited = true;
        }
        return;
    }
    if (m_context.pointer != nullptr) {
        m_context.pointer->warp(m_parkX, m_parkY);
    }
    m_offPark = false;
    m_nextPark = time + kParkPeriod;
}

void CHookThread::updatePending() {
    m_motionPending.store(m_dx != 0 || m_dy != 0 || m_slotAwaited || m_offPark || m_holdingInput);
}
