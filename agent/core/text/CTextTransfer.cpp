#include "agent/core/text/CTextTransfer.h"

#include <pthread.h>

#include <chrono>
#include <system_error>

#include "agent/core/AgentMessages.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "lib/base/CLog.h"
#include "lib/text/TextSettings.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

namespace {

// How long a paste waits for the user to let go of Ctrl (and the other modifiers) while forwarding.
constexpr auto kModifierPoll = std::chrono::milliseconds(50);
constexpr int kModifierPolls = 100;

}  // namespace

CTextTransfer::CTextTransfer(const AgentContext& context, const CForwardingSession& session, tw::msg::QueueId window,
                             KeyMapSource keyMap)
    : m_context(context),
      m_session(session),
      m_window(window),
      m_keys(context.trans),
      m_transMgr(
          m_keys,
          [this, keyMap = std::move(keyMap)](std::uint16_t device) {
              return tw::text::ReadTextSettings(m_context.config, keyMap(), device);
          },
          context.clock) {
    m_transMgr.SetStopProbe([this] { return m_session.IsLocal(); });
}

CTextTransfer::~CTextTransfer() {
    Join();
}

void CTextTransfer::Join() {
    for (Worker& worker : m_workers) {
        worker.thread.join();
    }
    m_workers.clear();
}

void CTextTransfer::reapFinished() {
    m_workers.remove_if([](Worker& worker) {
        if (!worker.done->load(std::memory_order_acquire)) {
            return false;
        }
        worker.thread.join();
        return true;
    });
}

bool CTextTransfer::startWorker(const char* name, std::function<void()> work) {
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([name, done, work = std::move(work)] {
            pthread_setname_np(pthread_self(), name);
            work();
            done->store(true, std::memory_order_release);
        });
        m_workers.push_back({std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CTextTransfer::waitForModifiersReleased() const {
    using namespace tw::input;
    const IKeyboardModel& keys = m_context.keyboard;
    for (int poll = 0; poll < kModifierPolls; ++poll) {
        if (!keys.isKeyDown(vk::Control) && !keys.isKeyDown(vk::Menu) && !keys.isKeyDown(vk::Shift) &&
            !keys.isKeyDown(vk::LWin) && !keys.isKeyDown(vk::RWin)) {
            return true;
        }
        m_context.clock.sleepFor(kModifierPoll);
    }
    return false;
}

bool CTextTransfer::SendClipboardExec(std::u16string text) {
    if (text.empty()) {
        return true;
    }
    return startWorker("tw-paste", [this, text = std::move(text)] {
        if (!m_session.IsLocal() && !waitForModifiersReleased()) {
            CLog::getInstance().print(__FILE__, __LINE__,
                                      "%z4[INFO] Clipboard paste dropped: the modifiers stayed held.\n");
            return;
        }
        m_transMgr.TransToDevice(m_session.CurrentDongle(), text);
    });
}

CTextTransfer::LineStart CTextTransfer::SendTextExec(std::u16string text) {
    bool idle = false;
    if (!m_sendingLine.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) {
        return LineStart::Busy;
    }
    const bool started = startWorker("tw-chat", [this, text = std::move(text)] {
        m_transMgr.TransToDevice(m_session.CurrentDongle(), text);
        m_sendingLine.store(false, std::memory_order_release);
        m_context.runtime.post(m_window, UM_CHAT_LINE_SENT);
    });
    if (!started) {
        m_sendingLine.store(false, std::memory_order_release);
        return LineStart::NoThread;
    }
    return LineStart::Started;
}
