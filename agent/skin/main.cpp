// VandroAir: the tray agent. Builds the agent's core on the process's dongles, settings and platform
// adapters, its views in Qt, and runs the Qt event loop, which is the agent's UI thread.
#include <QApplication>
#include <string>
#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/CVexmoorApp.h"
#include "agent/core/CVexmoorDlg.h"
#include "agent/core/updates/UpdateSettings.h"
#include "agent/skin/AgentDesktop.h"
#include "agent/skin/QtAgentViews.h"
#include "agent/skin/QtUserNotice.h"
#include "agent/skin/QueuePump.h"
#include "agent/skin/QuitOnSignal.h"
#include "lib/base/CLog.h"
#include "lib/settings/AppSettings.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "platform/sys/XdgWebBrowser.h"

int main(int argc, char** argv) {
    QuitOnSignal::Block();
    CLog::setProgramKind(CLog::ProgramKind::Main);
    QApplication application(argc, argv);
    // A tray program: closing a message box or hiding the window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserNotice notice;
    CLog::getInstance().setNotice(&notice);

    AgentDesktop desktop;
    tw::sys::XdgWebBrowser browser;
    AgentContext context = desktop.context(notice, browser);
    // The update check trusts the certificate authorities its settings name, or the system's.
    tw::net::CurlHttpClient http(
        context.clock, {tw::update::kUpdateAgentName,
                        CUpdateSettings::Load(CAppSettings(CAppSettings::userFile())).caCertificates});
    tw::sys::SpawnProgramStarter programStarter;
    context.http = &http;
    context.programStarter = &programStarter;

    QtAgentViews views(context.runtime);
    CVexmoorApp agent(context, views);
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    if (const auto exitCode = agent.InitInstance(arguments)) {
        return *exitCode;
    }
    QueuePump pump(*agent.MainWindow(), context.runtime, context.clock);
    QuitOnSignal quitOnSignal(context.runtime, agent.MainWindow()->Queue());
    return QApplication::exec();
}
