#include "agent/core/updates/CUpdateDlg.h"

#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/IAgentViews.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "agent/core/updates/IUpdateView.h"
#include "agent/core/updates/UpdateMessages.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IWebBrowser.h"

using namespace tw::agent;

namespace {

constexpr std::uintptr_t kTimerCheck = 1;
constexpr std::uintptr_t kTimerDownload = 2;
constexpr std::uintptr_t kTimerStartUpdater = 3;

constexpr int kCheckDelayMs = 200;
// Lets the polling thread finish the cycle it may be in before the dongles are left alone.
constexpr int kPollingRestMs = 100;
// Lets the dongles settle after they were closed, before the updater opens them.
constexpr int kUpdaterDelayMs = 1000;

CUpdateSettings LoadSettings() {
    return CUpdateSettings::Load(CAppSettings(CAppSettings::userFile()));
}

// A key setting that is no key verifies no release: every download is then refused.
tw::update::ReleasePublicKey ReleaseKeyOf(const CUpdateSettings& settings) {
    if (const auto key = tw::update::ParseReleasePublicKey(settings.releaseKey)) {
        return *key;
    }
    CLog::getInstance().print(__FILE__, __LINE__,
                              "%z2[ERROR] Update: the setting ReleaseKey is no release key; no release "
                              "will be accepted.\n");
    return {};
}

}  // namespace

CUpdateDlg::CUpdateDlg(const AgentContext& context, IAgentViews& views, CHookMgr& hookMgr,
                       tw::msg::QueueId mainWindow, std::uint16_t dongle)
    : m_context(context),
      m_views(views),
      m_hookMgr(hookMgr),
      m_mainWindow(mainWindow),
      m_dongle(dongle),
      m_queue(context.runtime.createQueue()),
      m_settings(LoadSettings()),
      m_updater(*context.http, ReleaseKeyOf(m_settings)),
      m_worker(context.runtime, m_queue, m_updater) {}

CUpdateDlg::~CUpdateDlg() {
    m_worker.Cancel();
    m_context.runtime.destroyQueue(m_queue);
}

std::string CUpdateDlg::Text(std::uint32_t number) const {
    return m_context.language.getString(number);
}

void CUpdateDlg::SetTimer(std::uintptr_t id, int milliseconds) {
    m_context.runtime.setTimer(m_queue, id, std::chrono::milliseconds(milliseconds), false);
}

int CUpdateDlg::DoModal() {
    m_view = m_views.createUpdateView(*this);
    m_view->setTexts({Text(str::kAppTitle), Text(str::kUpdateButton)});
    m_view->setFont(tw::Utf8FromWide(m_context.config.GetConfigValueSZ(m_dongle, SYSTEM_FontName)),
                    static_cast<int>(m_context.config.GetConfigValueDW(m_dongle, SYSTEM_FontSize)) + 1);
    m_view->showUpdateButton(false);
    SetTimer(kTimerCheck, kCheckDelayMs);
    const int result = m_view->runModal();
    m_worker.Cancel();
    for (const std::uintptr_t id : {kTimerCheck, kTimerDownload, kTimerStartUpdater}) {
        m_context.runtime.killTimer(m_queue, id);
    }
    m_view.reset();
    return result;
}

void CUpdateDlg::PumpMessages() {
    tw::msg::Message message;
    while (m_state != State::Closed && m_context.runtime.peek(m_queue, message, 0, 0, true)) {
        WindowProc(message);
    }
}

std::optional<tw::sys::IClock::TimePoint> CUpdateDlg::NextTimerDue() const {
    return m_context.runtime.nextTimerDue(m_queue);
}

void CUpdateDlg::WindowProc(const tw::msg::Message& message) {
    switch (message.message) {
        case WM_TIMER:
            OnTimer(message.wParam);
            break;
        case WM_COMMAND:
            if (message.wParam == IDC_UPDATE_START) {
                OnUpdate();
            } else if (message.wParam == IDC_UPDATE_CANCEL) {
                OnCancel();
            }
            break;
        case tw::update::UM_UPDATE_CHECKED:
            OnChecked(static_cast<int>(message.wParam));
            break;
        case tw::update::UM_UPDATE_PROGRESS:
            if (m_state == State::Downloading) {
                m_view->setProgress(static_cast<int>(message.wParam));
            }
            break;
        case tw::update::UM_UPDATE_DOWNLOADED:
            OnDownloaded(static_cast<int>(message.wParam));
            break;
        default:
            break;
    }
}

void CUpdateDlg::OnTimer(std::uintptr_t id) {
    m_context.runtime.killTimer(m_queue, id);
    switch (id) {
        case kTimerCheck:
            Check();
            break;
        case kTimerDownload:
            StartDownload();
            break;
        case kTimerStartUpdater:
            StartUpdater();
            break;
        default:
            break;
    }
}

void CUpdateDlg::Check() {
    m_view->setStatus(Text(str::kUpdateChecking));
    std::filesystem::path programFolder;
    std::optional<std::string> overridden;
    if (GetProgramFolder(programFolder)) {
        overridden = ReadServerOverride(programFolder);
    }
    if (overridden) {
        m_views.messageBox(Text(str::kUpdateServerOverride), Text(str::kAppTitle),
                           MessageBoxKind::Information);
        m_baseUrl = *overridden;
    } else {
        m_baseUrl = m_settings.server;
    }
    m_worker.StartCheck(m_baseUrl + tw::update::kVersionFileName, m_context.programFile);
}

void CUpdateDlg::OnChecked(int result) {
    if (m_state != State::Checking) {
        return;
    }
    switch (result) {
        case CAutoUpdater::kOk:
            m_state = State::Found;
            m_view->setStatus(Text(str::kUpdateFound));
            m_view->showUpdateButton(true);
            break;
        case CAutoUpdater::kNoNewerVersion:
            m_views.messageBox(Text(str::kUpdateLatest), Text(str::kAppTitle), MessageBoxKind::Information);
            Close(IDCANCEL);
            break;
        case CAutoUpdater::kOpenFailed:
            m_state = State::Unreachable;
            m_view->setStatus(Text(str::kUpdateUnreachable));
            break;
        default:
            // Nothing usable came: the status stays at "checking".
            break;
    }
}

void CUpdateDlg::OnUpdate() {
    if (m_state != State::Found) {
        return;
    }
    m_state = State::Preparing;
    m_view->showUpdateButton(false);
    m_pollingWasOn = m_hookMgr.IsDevicePollingEnabled();
    m_hookMgr.EnableDevicePolling(false);
    m_agentTaken = true;
    SetTimer(kTimerDownload, kPollingRestMs);
}

void CUpdateDlg::StartDownload() {
    if (IHotkeySet* hotkeys = m_hookMgr.HotkeySet()) {
        hotkeys->UnregisterAll();
    }
    std::filesystem::path temp;
    if (!GetTempFolder(temp)) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: no folder to download into.\n");
        Fail();
        return;
    }
    const std::string version = m_worker.NewVersion();
    m_folder = temp / version;
    m_state = State::Downloading;
    m_view->setStatus(Text(str::kUpdateDownloading));
    m_view->setProgress(0);
    m_worker.StartDownload(m_baseUrl + version + "/", m_folder, version);
}

void CUpdateDlg::OnDownloaded(int result) {
    if (m_state != State::Downloading) {
        return;
    }
    if (result != CAutoUpdater::kOk) {
        Fail();
        return;
    }
    // From here on the update goes ahead: the dongles are left to the updater.
    m_state = State::Starting;
    m_view->enableCancel(false);
    m_view->setStatus(Text(str::kUpdateStarting));
    m_context.trans.Device_DisConnect();
    m_donglesClosed = true;
    m_view->setProgress(100);
    SetTimer(kTimerStartUpdater, kUpdaterDelayMs);
}

void CUpdateDlg::StartUpdater() {
    if (!m_updater.StartUpdater(m_folder, *m_context.programStarter)) {
        Fail();
        return;
    }
    m_state = State::Started;
    m_context.runtime.post(m_mainWindow, UM_QUIT);
    m_view->endModal(IDOK);
}

void CUpdateDlg::OnCancel() {
    if (m_state == State::Starting || m_state == State::Started) {
        return;
    }
    if (m_views.messageBox(Text(str::kUpdateCancelQuestion), Text(str::kAppTitle),
                           MessageBoxKind::YesNoQuestion) != IDYES) {
        return;
    }
    // The download may have ended while the question was open; a release on its way to start goes on.
    if (m_state == State::Starting || m_state == State::Started || m_state == State::Closed) {
        return;
    }
    m_worker.Cancel();
    m_context.runtime.killTimer(m_queue, kTimerDownload);
    GiveAgentBack();
    Close(IDCANCEL);
}

void CUpdateDlg::Fail() {
    m_state = State::Failed;
    m_view->setStatus(Text(str::kUpdateFailed));
    GiveAgentBack();
    m_views.messageBox(Text(str::kUpdateFailed), Text(str::kAppTitle), MessageBoxKind::Error);
    m_context.browser.open(m_settings.downloadPage);
    m_view->enableCancel(true);
}

void CUpdateDlg::GiveAgentBack() {
    if (!m_agentTaken) {
        return;
    }
    m_agentTaken = false;
    if (IHotkeySet* hotkeys = m_hookMgr.HotkeySet()) {
        hotkeys->RegisterAll();
    }
    // Closed dongles are polled again once the main window has opened them again.
    if (!m_donglesClosed) {
        m_hookMgr.EnableDevicePolling(m_pollingWasOn);
    }
}

void CUpdateDlg::Close(int result) {
    m_state = State::Closed;
    m_view->endModal(result);
}
