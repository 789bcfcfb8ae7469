#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/core/AgentContext.h"
#include "platform/sys/NamedLock.h"

class CVexmoorDlg;
class IAgentViews;

// The application object: one agent per user session, and its main window.
//
// Threads: the UI thread only.
class CVexmoorApp {
  public:
    // The lock that makes an agent the only one; named after the application.
    static std::string InstanceLockPath();
    // Shown by a second agent, which then ends and leaves the first alone.
    static constexpr char kAlreadyRunning[] = "プログラムもう実行中です.";

    CVexmoorApp(const AgentContext& context, IAgentViews& views);
    ~CVexmoorApp();
    CVexmoorApp(const CVexmoorApp&) = delete;
    CVexmoorApp& operator=(const CVexmoorApp&) = delete;

    // Starts the agent with the command line's arguments (without the program's name). None when the
    // event loop is to run now; otherwise the process's exit code (the start-up ended).
    std::optional<int> InitInstance(const std::vector<std::string>& arguments);

    // Null before InitInstance made it.
    CVexmoorDlg* MainWindow() { return m_mainWindow.get(); }

  private:
    AgentContext m_context;
    IAgentViews& m_views;
    tw::sys::NamedLock m_instance;
    std::unique_ptr<CVexmoorDlg> m_mainWindow;
};
