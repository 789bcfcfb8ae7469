// VandroAir: the tray agent. Builds the agent's core on the process's dongles, settings and platform
// adapters, its views in Qt, and runs the Qt event loop, which is the agent's UI thread.
#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/CAutoUpdater.h"
#include "agent/core/CVexmoorApp.h"
#include "agent/core/CVexmoorDlg.h"
#include "agent/core/UpdateSettings.h"
#include "agent/skin/QtAgentViews.h"
#include "agent/skin/QtUserNotice.h"
#include "agent/skin/QueuePump.h"
#include "agent/skin/QuitOnSignal.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevice.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/hid/DeviceEventsFactory.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sys/IClock.h"
#include "platform/sys/LogindPowerEvents.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "platform/sys/SystemLanguage.h"
#include "platform/sys/VolumeOfFile.h"
#include "platform/sys/XdgWebBrowser.h"
#include "platform/x11/XHotkeys.h"
#include "platform/x11/XInputInjector.h"
#include "platform/x11/XKeyboardModel.h"
#include "platform/x11/XPointer.h"

int main(int argc, char** argv) {
    QuitOnSignal::Block();
    CLog::setProgramKind(CLog::ProgramKind::Main);
    QApplication application(argc, argv);
    // A tray program: closing a message box or hiding the window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserNotice notice;
    CLog::getInstance().setNotice(&notice);

    // Which modifiers are held comes from the X server; without one nothing is ever held.
    std::unique_ptr<tw::x11::XKeyboardModel> xKeyboard = tw::x11::XKeyboardModel::create();
    tw::input::UsKeyboardModel noKeyboard;
    const tw::input::IKeyboardModel& keyboard =
        xKeyboard ? static_cast<const tw::input::IKeyboardModel&>(*xKeyboard) : noKeyboard;
    std::unique_ptr<tw::x11::XPointer> pointer = tw::x11::XPointer::create();
    CConfigMgr& config = CConfigMgr::getInstance();
    config.setPointer(pointer.get());
    // Forwarding's lock keys and pointer calibration, and the hotkeys while input is on the PC.
    std::unique_ptr<tw::x11::XInputInjector> injector = tw::x11::XInputInjector::create();
    std::unique_ptr<tw::x11::XHotkeys> hotkeys = tw::x11::XHotkeys::create();

    std::unique_ptr<tw::sys::IDeviceEvents> deviceEvents = tw::hid::createDeviceEvents();
    tw::sys::LogindPowerEvents powerEvents;
    tw::sys::XdgWebBrowser browser;
    std::error_code error;
    const std::filesystem::path programFile = std::filesystem::read_symlink("/proc/self/exe", error);
    const tw::sys::Volume volume = tw::sys::volumeOfFile(programFile);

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
                         volume.deviceNumber,
                         volume.name,
                         tw::sys::systemDefaultLanguage()};
    // The update check trusts the certificate authorities its settings name, or the system's.
    tw::net::CurlHttpClient http(
        context.clock, {tw::update::kUpdateAgentName,
                        CUpdateSettings::Load(CAppSettings(CAppSettings::userFile())).caCertificates});
    tw::sys::SpawnProgramStarter programStarter;
    context.http = &http;
    context.programStarter = &programStarter;
    context.pointer = pointer.get();
    context.injector = injector.get();
    context.hotkeyRegistry = hotkeys.get();

    QtAgentViews views(runtime);
    CVexmoorApp agent(context, views);
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    if (const auto exitCode = agent.InitInstance(arguments)) {
        return *exitCode;
    }
    QueuePump pump(*agent.MainWindow(), runtime, context.clock);
    QuitOnSignal quitOnSignal(runtime, agent.MainWindow()->Queue());
    return QApplication::exec();
}
