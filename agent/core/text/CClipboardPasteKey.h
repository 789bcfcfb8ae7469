#pragma once

#include "agent/core/AgentContext.h"
#include "platform/msg/Message.h"

class CHookMgr;
class CForwardingSession;

// Ctrl+V while forwarding, with the current dongle's CtrlVOn at 1, types the PC's clipboard on the client
// instead of reaching it as a key: the press asks the main window for the clipboard paste
// (UM_SEND_CLIPBOARD), and the V goes no further until it is let go, so the client does not paste its own
// clipboard as well.
//
// Threads: the forwarding session's thread only.
class CClipboardPasteKey {
  public:
    CClipboardPasteKey(const AgentContext& context, const CForwardingSession& session, const CHookMgr& hooks)
        : m_context(context), m_session(session), m_hooks(hooks) {}

    // True when the hook library's message was taken here.
    bool Take(const tw::msg::Message& message);

  private:
    bool onlyCtrlHeld() const;

    AgentContext m_context;
    const CForwardingSession& m_session;
    const CHookMgr& m_hooks;
    bool m_vTaken = false;  // the V press that pasted, until its release
};
