#include "agent/core/CVexmoorApp.h"

#include "agent/core/CVexmoorDlg.h"
#include "agent/core/IAgentViews.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AutoStart.h"

std::string CVexmoorApp::InstanceLockPath() {
    return tw::sys::NamedLock::runtimePath(kAppFolderName);
}

CVexmoorApp::CVexmoorApp(const AgentContext& context, IAgentViews& views)
    : m_context(context), m_views(views), m_instance(InstanceLockPath()) {}

CVexmoorApp::~CVexmoorApp() = default;

std::optional<int> CVexmoorApp::InitInstance(const std::vector<std::string>& arguments) {
    if (!m_instance.tryLock()) {
        m_views.messageBox(kAlreadyRunning, kAppFolderName, MessageBoxKind::Warning);
        return 0;
    }
    m_instance.recordOwner();
    const bool autoStarted = !arguments.empty() && arguments.front() == kAutoStartArgument;
    m_mainWindow = std::make_unique<CVexmoorDlg>(m_context, m_views, autoStarted);
    if (!m_mainWindow->OnInitDialog()) {
        return m_mainWindow->ExitCode();
    }
    return std::nullopt;
}
