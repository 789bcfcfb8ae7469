#include "mac/core/TextTransController.h"

#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/MacMessages.h"
#include "platform/msg/MessageRuntime.h"

namespace {
constexpr std::uint16_t kDongle = 0;
}

TextTransController::TextTransController(MacContext& context, IMacViews& views, tw::msg::QueueId queue)
    : m_context(context),
      m_queue(queue),
      m_keys(context.trans),
      m_transfer(
          m_keys,
          [this](std::uint16_t) {
              const std::lock_guard guard(m_lock);
              return m_typingSettings;
          },
          context.clock) {
    m_transfer.SetStopProbe([this] { return m_stopFlag.load(); });
    m_view = views.createTextWindow(*this);
}

TextTransController::~TextTransController() {
    stopSending();
    join();
}

void TextTransController::show() {
    m_view->show();
}

void TextTransController::sendInput() {
    const std::u16string input = m_view->input();
    if (input.empty()) return;
    m_view->appendOutput(m_view->output().empty() ? input : u"\n" + input);
    m_view->clearInput();
    // The settings are read here, on the thread that owns the configuration.
    Pending pending{input + u"\r\n", tw::text::ReadTextSettings(m_context.config, m_context.keyMap, kDongle)};
    {
        const std::lock_guard guard(m_lock);
        m_pending.push_back(std::move(pending));
    }
    if (m_worker.joinable()) return;  // the running worker takes it
    m_view->setSending(true);
    m_worker = std::thread([this] { work(); });
}

void TextTransController::work() {
    for (;;) {
        std::u16string text;
        {
            const std::lock_guard guard(m_lock);
            if (m_pending.empty()) break;
            text = std::move(m_pending.front().text);
            m_typingSettings = m_pending.front().settings;
            m_pending.pop_front();
        }
        m_transfer.TransToDevice(kDongle, text);
    }
    m_context.runtime.post(m_queue, tw::mac::UM_TEXT_TYPED);
}

void TextTransController::stopSending() {
    {
        const std::lock_guard guard(m_lock);
        m_pending.clear();
    }
    if (m_worker.joinable()) m_stopFlag.store(!m_stopFlag.load());
}

void TextTransController::transferEnded() {
    join();
    // A text sent after the worker had found nothing more to do, and before it ended.
    bool waiting = false;
    {
        const std::lock_guard guard(m_lock);
        waiting = !m_pending.empty();
    }
    if (waiting) {
        m_worker = std::thread([this] { work(); });
        return;
    }
    m_view->setSending(false);
}

void TextTransController::join() {
    if (m_worker.joinable()) m_worker.join();
}

void TextTransController::textWindowClosed() {
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] TextTransWindow close\n");
}
