#pragma once

#include <cstdint>
#include <string>

#include "agent/core/AgentContext.h"
#include "agent/core/IAgentViews.h"
#include "platform/msg/Message.h"

class CHookMgr;
class CForwardingSession;
class CWindowTimers;

// What the windows that the main window opens work with: the agent's services, the views, the hook
// manager, and the main window's queue with the timers it runs for them.
//
// Threads: the UI thread's, like the windows.
struct WindowHost {
    const AgentContext& context;
    IAgentViews& views;
    CHookMgr& hookMgr;
    CForwardingSession& session;
    CWindowTimers& timers;
    tw::msg::QueueId mainWindow;

    std::string Text(std::uint32_t number) const;
    // A message box under the application's title.
    int Message(const std::string& text, MessageBoxKind kind) const;
    bool AskYesNo(std::uint32_t number) const;
    // A failure the user should know of: the text and "[Code: 0x...]" with the result code.
    void ShowFailure(std::uint32_t number, std::int32_t code) const;
    void Post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;
};
