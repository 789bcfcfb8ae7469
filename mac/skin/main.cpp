// TarnwickMac: the second front-end. Builds the controller on the process's dongle, settings and
// platform adapters, its windows in Qt, and runs the Qt event loop, which is the controller's UI thread.
#include <sys/stat.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/UpdateSettings.h"
#include "agent/skin/QtUserNotice.h"
#include "agent/skin/QueuePump.h"
#include "agent/skin/QuitOnSignal.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevice.h"
#include "lib/keys/IKeyMap.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/AgentProcess.h"
#include "mac/core/MacTexts.h"
#include "mac/core/SettingsServices.h"
#include "mac/core/TarnwickAppDelegate.h"
#include "mac/skin/QtMacViews.h"
#include "platform/hid/DeviceEventsFactory.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sys/IClock.h"
#include "platform/sys/SpawnProgramStarter.h"
#include "platform/sys/SystemLanguage.h"
#include "platform/sys/XdgWebBrowser.h"
#include "platform/x11/ForwardingSupport.h"

namespace {
// The maker's home page, opened from the Info page.
constexpr char kHomePage[] = "https://www.callowmere.example/tarnwick/";
}  // namespace

int main(int argc, char** argv) {
    QuitOnSignal::Block();
    // Settings, key maps and exchange files are the user's alone.
    ::umask(077);
    SetAppFolderName(tw::mac::kFolderName);
    CLog::setProgramKind(CLog::ProgramKind::Main);
    QApplication application(argc, argv);
    QtUserNotice notice;
    CLog::getInstance().setNotice(&notice);

    CConfigMgr& config = CConfigMgr::getInstance();
    config.setKeyTable(ConfigKeyTable::mac());
    tw::sys::IClock& clock = tw::sys::processClock();
    std::error_code error;
    const std::filesystem::path programFolder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    tw::mac::MacFiles files = tw::mac::MacFiles::forUser();
    files.ensureFolder();
    AgentProcess agent(programFolder / "VAAgent", files.agentLock(), clock);
    std::unique_ptr<tw::sys::IDeviceEvents> deviceEvents = tw::hid::createDeviceEvents();

    MacContext context{clock,
                       tw::msg::MessageRuntime::instance(),
                       CTWDevice::GetInstance(),
                       CHIDTrans::getInstance(),
                       config,
                       CBCMMgr::getInstance(),
                       CLangLibrary::getInstance(),
                       agent,
                       deviceEvents.get(),
                       nullptr,
                       files,
                       TW_MAC_VERSION,
                       tw::x11::desktopSupportsForwarding()};

    QtMacViews views(context.texts);
    const bool japanese = tw::sys::systemDefaultLanguage() == tw::sys::kLanguageJapanese;
    TarnwickAppDelegate delegate(context, views, notice, programFolder,
                                 std::string(japanese ? tw::mac::kJapanese : tw::mac::kEnglish),
                                 [] { return CKeyMapU::getInstance(); });
    if (const auto exitCode = delegate.launch()) return *exitCode;
    TarnwickControl& controller = *delegate.controller();

    // The update's server, release key and certificate authorities are settings of the user's settings
    // file ([Update]); TestServer, when set, replaces the server and says so.
    const CAppSettings userSettings(CAppSettings::userFile());
    const CUpdateSettings update = CUpdateSettings::Load(userSettings);
    const std::string testServer = BaseUrlOf(tw::Utf8FromWide(userSettings.Read(L"Update", L"TestServer")));
    tw::net::CurlHttpClient http(clock, {tw::update::kUpdateAgentName, update.caCertificates});
    tw::sys::SpawnProgramStarter starter;
    tw::sys::XdgWebBrowser browser;
    std::filesystem::path downloadRoot;
    GetTempFolder(downloadRoot);
    SettingsServices settings{context, controller};
    settings.browser = &browser;
    settings.homePage = kHomePage;
    settings.http = &http;
    settings.releaseKey =
        tw::update::ParseReleasePublicKey(update.releaseKey).value_or(tw::update::ReleasePublicKey{});
    settings.updateServer = testServer.empty() ? update.server : testServer;
    settings.updateTestMode = !testServer.empty();
    settings.downloadRoot = downloadRoot / "tarnwick";
    settings.starter = &starter;
    settings.endForUpdate = [&controller, &views] {
        controller.didFinishApp();
        views.endApplication(0);
    };
    views.setSettingsServices(settings);
    QueuePump pump(controller, context.runtime, clock);
    QuitOnSignal quitOnSignal(context.runtime, controller.Queue());
    // Without the main window (the warning window instead) the last window's close ends the program too.
    return QApplication::exec();
}
