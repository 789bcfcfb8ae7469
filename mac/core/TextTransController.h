#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lib/text/HidTransKeyPort.h"
#include "lib/text/HostTransMgr.h"
#include "mac/core/IMacViews.h"
#include "mac/core/MacContext.h"
#include "platform/msg/Message.h"

// The text window: Return in the input view sends its text, which is added to the output view and typed
// on the client with a CR LF after it. The typing runs on a worker thread, so the window stays responsive
// and its stop button can end the text being typed and drop the ones waiting behind it.
//
// Threads: everything but the worker belongs to the UI thread. The worker types the waiting texts in
// order and posts UM_TEXT_TYPED to `queue` when none is left.
class TextTransController final : public ITextWindowEvents {
  public:
    TextTransController(MacContext& context, IMacViews& views, tw::msg::QueueId queue);
    // Stops the transfer and waits for the worker.
    ~TextTransController() override;

    void show();

    void sendInput() override;
    void stopSending() override;
    void textWindowClosed() override;
    // UM_TEXT_TYPED.
    void transferEnded();

    bool isSending() const { return m_worker.joinable(); }

  private:
    struct Pending {
        std::u16string text;
        tw::text::TextSettings settings;
    };
    void work();
    void join();

    MacContext& m_context;
    const tw::msg::QueueId m_queue;
    std::unique_ptr<ITextWindowView> m_view;
    tw::text::HidTransKeyPort m_keys;
    CHostTransMgr m_transfer;

    std::mutex m_lock;
    std::deque<Pending> m_pending;            // guarded by m_lock
    tw::text::TextSettings m_typingSettings;  // guarded by m_lock: the text being typed
    std::atomic<bool> m_stopFlag{false};      // flipped by a stop: the running transfer ends
    std::thread m_worker;
};
