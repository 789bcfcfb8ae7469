#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "agent/core/AgentContext.h"
#include "lib/text/HidTransKeyPort.h"
#include "lib/text/HostTransMgr.h"
#include "platform/msg/Message.h"

class CForwardingSession;
class IKeyMap;

// The agent's text transfers: the clipboard paste (SendClipboardExec) and the chat window's lines
// (SendTextExec), each typed on the current dongle's client by a worker thread of its own. A transfer
// stops before its next character once the user switches between the PC and a client.
//
// Threads: the Send...Exec calls, the chat-line flag's reads and the destructor belong to the UI thread;
// the workers read the hook manager's local flag and current dongle (single words) and post
// UM_CHAT_LINE_SENT to the main window when a chat line is done. Clipboard transfers are not serialised
// against each other; chat lines are, one at a time.
class CTextTransfer {
  public:
    // The key map whose replacement of the Han/English key a Korean transfer types, if any.
    using KeyMapSource = std::function<const IKeyMap*()>;

    CTextTransfer(const AgentContext& context, const CForwardingSession& session, tw::msg::QueueId window, KeyMapSource keyMap);
    // Waits for the running transfers.
    ~CTextTransfer();
    CTextTransfer(const CTextTransfer&) = delete;
    CTextTransfer& operator=(const CTextTransfer&) = delete;

    // Types the clipboard's text. While forwarding it first waits for the user to let go of the modifiers
    // (the paste may come from Ctrl+V), so that the client takes no key of the text as a shortcut. False
    // when the thread could not be made.
    bool SendClipboardExec(std::u16string text);

    enum class LineStart { Started, Busy, NoThread };
    // Types one chat line, unless one is still being typed.
    LineStart SendTextExec(std::u16string text);
    bool IsSendingLine() const { return m_sendingLine.load(std::memory_order_acquire); }

    // Waits for the running transfers (before the main window's queue goes).
    void Join();

  private:
    bool startWorker(const char* name, std::function<void()> work);
    void reapFinished();
    bool waitForModifiersReleased() const;

    AgentContext m_context;
    const CForwardingSession& m_session;
    const tw::msg::QueueId m_window;
    tw::text::HidTransKeyPort m_keys;
    CHostTransMgr m_transMgr;
    std::atomic<bool> m_sendingLine{false};

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Worker> m_workers;
};
