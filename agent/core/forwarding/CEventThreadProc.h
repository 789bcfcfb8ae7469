#pragma once

#include "agent/core/AgentContext.h"
#include "platform/msg/Message.h"

class CHookMgr;
class CHotkeyOption;

// The event thread's work: what the hook library posts to the agent's owner thread. A key press that is
// a hotkey is acted on here, before any key reaches the client; every other key, button and wheel event
// goes on to the hook thread, and positions to the main window.
//
// Threads: the event thread only.
class CEventThreadProc {
  public:
    CEventThreadProc(const AgentContext& context, CHookMgr& hooks, CHotkeyOption& hotkeys)
        : m_context(context), m_hooks(hooks), m_hotkeys(hotkeys) {}

    void OnMessage(const tw::msg::Message& message);

  private:
    // A press that is a hotkey: acted on, true (it goes no further).
    bool handleHotkey(unsigned virtualKey);

    AgentContext m_context;
    CHookMgr& m_hooks;
    CHotkeyOption& m_hotkeys;
};
