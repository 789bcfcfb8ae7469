// VAAgent: TarnwickMac's background agent. The agent's core (forwarding of keyboard and mouse, hotkeys,
// lock keys, connection tracking) without tray or windows, on the Mac build's configuration. It publishes
// its connection state in the state file the front-end reads, and leaves the dongle when it ends (SIGTERM
// or SIGINT). With --pairing the client just paired becomes the current one and gets the input.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstring>

#include "agent/core/AgentContext.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/CVexmoorApp.h"
#include "agent/core/CVexmoorDlg.h"
#include "agent/skin/AgentDesktop.h"
#include "agent/skin/QueuePump.h"
#include "agent/skin/QuitOnSignal.h"
#include "lib/base/CLog.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/agent/AgentStateFile.h"
#include "mac/agent/HeadlessAgentViews.h"
#include "mac/core/MacFiles.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IWebBrowser.h"
#include "platform/sys/NamedLock.h"
#include "platform/sys/StderrNotice.h"

namespace {

// The agent opens no web page.
class NoBrowser final : public tw::sys::IWebBrowser {
  public:
    bool open(std::string_view) override { return false; }
};

constexpr int kStatePeriodMs = 100;

}  // namespace

int main(int argc, char** argv) {
    QuitOnSignal::Block();
    ::umask(077);
    SetAppFolderName(tw::mac::kFolderName);
    CLog::setProgramKind(CLog::ProgramKind::Main);
    QCoreApplication application(argc, argv);
    const bool pairing = argc > 1 && std::strcmp(argv[1], "--pairing") == 0;

    tw::mac::MacFiles files = tw::mac::MacFiles::forUser();
    if (!files.ensureFolder()) {
        std::fprintf(stderr, "VAAgent: no runtime folder for the state file.\n");
        return 1;
    }
    // One agent per user: the front-end finds it, and its process id, through this lock.
    tw::sys::NamedLock instance(files.agentLock().string());
    if (!instance.tryLock()) {
        std::fprintf(stderr, "VAAgent: an agent runs already.\n");
        return 0;
    }
    instance.recordOwner();

    tw::sys::StderrNotice notice;
    CLog::getInstance().setNotice(&notice);
    CConfigMgr::getInstance().setKeyTable(ConfigKeyTable::mac());
    AgentDesktop desktop;
    NoBrowser browser;
    AgentContext context = desktop.context(notice, browser);
    tw::msg::MessageRuntime& runtime = context.runtime;

    HeadlessAgentViews views;
    CVexmoorApp agent(context, views);
    if (const auto exitCode = agent.InitInstance({})) return *exitCode;
    CVexmoorDlg& window = *agent.MainWindow();

    AgentStateFile state(files.stateFile());
    QTimer stateTimer;
    bool forwardAfterPairing = pairing;
    QObject::connect(&stateTimer, &QTimer::timeout, [&] {
        const CHookMgr& hooks = window.HookMgr();
        const CForwardingSession& session = window.Session();
        const std::uint16_t dongle = session.CurrentDongle();
        state.publish(AgentStateFile::stateOf(hooks, dongle, context.trans));
        // No set-up window follows a pairing here: the client just paired gets the input, whether its link
        // came after this start or survived it (the session makes the client connected there the current one).
        if (!forwardAfterPairing || hooks.HandledState(dongle) != CHookMgr::kStateConnected) return;
        forwardAfterPairing = false;
        if (session.IsLocal()) runtime.post(window.Queue(), tw::agent::UM_SET_FORWARDING, 1);
    });
    stateTimer.start(kStatePeriodMs);

    QueuePump pump(window, runtime, context.clock);
    QuitOnSignal quitOnSignal(runtime, window.Queue());
    return QCoreApplication::exec();
}
