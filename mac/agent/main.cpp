// VAAgent: TarnwickMac's background agent. The agent's core (forwarding of keyboard and mouse, hotkeys,
// lock keys, connection tracking) without tray or windows, on the Mac build's configuration. It publishes
// its connection state in the state file the front-end reads, and leaves the dongle when it ends (SIGTERM
// or SIGINT). With --pairing the client just paired becomes the current one and gets the input.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <memory>

#include "agent/core/AgentContext.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/CHookMgr.h"
#include "agent/core/CVexmoorApp.h"
#include "agent/core/CVexmoorDlg.h"
#include "agent/skin/QueuePump.h"
#include "agent/skin/QuitOnSignal.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevice.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/agent/AgentStateFile.h"
#include "mac/agent/HeadlessAgentViews.h"
#include "mac/core/MacFiles.h"
#include "platform/hid/DeviceEventsFactory.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IPowerEvents.h"
#include "platform/sys/IWebBrowser.h"
#include "platform/sys/LogindPowerEvents.h"
#include "platform/sys/NamedLock.h"
#include "platform/sys/StderrNotice.h"
#include "platform/sys/SystemLanguage.h"
#include "platform/x11/XHotkeys.h"
#include "platform/x11/XInputInjector.h"
#include "platform/x11/XKeyboardModel.h"
#include "platform/x11/XPointer.h"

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
    std::unique_ptr<tw::x11::XKeyboardModel> xKeyboard = tw::x11::XKeyboardModel::create();
    tw::input::UsKeyboardModel noKeyboard;
    const tw::input::IKeyboardModel& keyboard =
        xKeyboard ? static_cast<const tw::input::IKeyboardModel&>(*xKeyboard) : noKeyboard;
    std::unique_ptr<tw::x11::XPointer> pointer = tw::x11::XPointer::create();
    CConfigMgr& config = CConfigMgr::getInstance();
    config.setKeyTable(ConfigKeyTable::mac());
    config.setPointer(pointer.get());
    std::unique_ptr<tw::x11::XInputInjector> injector = tw::x11::XInputInjector::create();
    std::unique_ptr<tw::x11::XHotkeys> hotkeys = tw::x11::XHotkeys::create();
    std::unique_ptr<tw::sys::IDeviceEvents> deviceEvents = tw::hid::createDeviceEvents();
    tw::sys::LogindPowerEvents powerEvents;
    NoBrowser browser;
    std::error_code error;
    const std::filesystem::path programFile = std::filesystem::read_symlink("/proc/self/exe", error);

    tw::msg::MessageRuntime& runtime = tw::msg::MessageRuntime::instance();
    AgentContext context{tw::sys::processClock(),
                         runtime,
                         CTWDevice::GetInstance(),
                         CHIDTrans::getInstance(),
                         CTkAccMem::getInstance(),
                         config,
                         CBCMMgr::getInstance(),
                         CLangLibrary::getInstance(),
                         notice,
                         keyboard,
                         *deviceEvents,
                         powerEvents,
                         browser,
                         programFile,
                         0,
                         {},
                         tw::sys::systemDefaultLanguage()};
    context.pointer = pointer.get();
    context.injector = injector.get();
    context.hotkeyRegistry = hotkeys.get();

    HeadlessAgentViews views;
    CVexmoorApp agent(context, views);
    if (const auto exitCode = agent.InitInstance({})) return *exitCode;
    CVexmoorDlg& window = *agent.MainWindow();

    AgentStateFile state(files.stateFile());
    QTimer stateTimer;
    bool forwardAfterPairing = pairing;
    QObject::connect(&stateTimer, &QTimer::timeout, [&] {
        CHookMgr& hooks = window.HookMgr();
        state.publish(AgentStateFile::stateOf(hooks, context.trans));
        // No set-up window follows a pairing here: the client just paired is the current one and gets the
        // input, whether its link came after this start (then the connection handling has done it) or
        // survived it.
        const std::uint16_t dongle = hooks.CurrentDongle();
        if (!forwardAfterPairing || hooks.HandledState(dongle) != CHookMgr::kStateConnected) return;
        forwardAfterPairing = false;
        BDAddr address{};
        if (hooks.IsForwarding() || context.trans.Device_GetNowBDAddr(dongle, address) != 0) return;
        for (std::uint16_t slot = 0; slot < kClientSlots; ++slot) {
            const CHookMgr::ClientEntry client = hooks.ClientEntryOf(dongle, slot);
            if (!client.hotkey.empty() && client.address == address) {
                hooks.SetCurrentClient(dongle, slot);
                hooks.SetSpecialKeyGroup(client.spcKeyGroup);
            }
        }
        runtime.post(window.Queue(), tw::agent::UM_SET_FORWARDING, 1);
    });
    stateTimer.start(kStatePeriodMs);

    QueuePump pump(window, runtime, context.clock);
    QuitOnSignal quitOnSignal(runtime, window.Queue());
    return QCoreApplication::exec();
}
