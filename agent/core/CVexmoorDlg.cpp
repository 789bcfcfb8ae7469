#include "agent/core/CVexmoorDlg.h"

#include <cinttypes>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CPollingState.h"
#include "agent/core/windows/CDevListDlg.h"
#include "agent/core/windows/CSetExpertDlg.h"
#include "agent/core/windows/CSettingDlg.h"
#include "agent/core/windows/CTickerDlg.h"
#include "agent/core/updates/CUpdateDlg.h"
#include "agent/core/IAgentViews.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "lib/base/CLog.h"
#include "lib/base/LangFormat.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/settings/FileVersion.h"
#include "lib/settings/WindowPosition.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/IPointer.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IPowerEvents.h"
#include "platform/sys/IUserNotice.h"
#include "platform/sys/IWebBrowser.h"
#include "platform/sys/SystemLanguage.h"

using namespace tw::agent;
using tw::Utf8FromWide;

namespace {

constexpr int kTrayAttempts = 200;
constexpr int kTrayRetryMs = 3000;
constexpr int kResumeWaitMs = 2500;
constexpr int kBalloonSeconds = 3;
constexpr int kSwitchNoticeSeconds = 10;
constexpr int kClientNoticeSeconds = 7;
constexpr std::int32_t kErrNoVersion = static_cast<std::int32_t>(0x80000002);
// Device_Connect's results for "no dongle found".
constexpr std::int32_t kNoDongle = 0x00010001;
constexpr std::int32_t kNoDongleEither = 0x00010003;
// A version text an older agent recorded that the version check lets pass.
constexpr wchar_t kAcceptedOldVersion[] = L"2.10";
constexpr wchar_t kUnknownAddress[] = L"ff:ff:ff:ff:ff:ff";
constexpr std::size_t kAddressTextLength = 17;

// The four client-name labels in slot order.
constexpr int kClientLabels[CHookMgr::kClientSlots] = {IDC_CLIENT1_LABEL, IDC_CLIENT2_LABEL,
                                                       IDC_CLIENT3_LABEL, IDC_CLIENT4_LABEL};

// What the connection display shows for each state: label, balloon and the LED pattern.
struct StateDisplay {
    std::uint32_t label;    // 0: none
    std::uint32_t balloon;  // 0: none
    std::uint16_t first;
    std::uint16_t second;
};
constexpr StateDisplay kStateDisplay[7] = {
    {str::kStateUnknown, 0, 8, 8},
    {str::kStateConnectable, str::kBalloonConnectable, 8, 10},
    {str::kStateDisconnected, str::kBalloonDisconnected, 8, 8},
    {str::kStateConnected, str::kBalloonConnected, 11, 8},
    {0, 0, 9, 8},
    {0, 0, 9, 8},
    {str::kStatePinEntered, 0, 14, 10},
};

// The dongle's LED option: 1 on, anything else off.
constexpr std::uint32_t kLedOn = 1;

CLog& logger() {
    return CLog::getInstance();
}

}  // namespace

CVexmoorDlg::CVexmoorDlg(const AgentContext& context, IAgentViews& views, bool autoStarted)
    : m_context(context),
      m_views(views),
      m_autoStarted(autoStarted),
      m_queue(context.runtime.createQueue()),
      m_hookMgr(context),
      m_hotkeys(context, m_hookMgr),
      m_hookThreadObject(context),
      m_session(context, m_hookMgr, m_hotkeys, m_hookThreadObject),
      m_windowTimers(context.runtime, m_queue),
      m_windowHost{m_context, views, m_hookMgr, m_session, m_windowTimers, m_queue},
      m_pairing(
          m_windowHost,
          {[this](std::uint16_t dongle, std::uint32_t state) { DisplayConnection(dongle, state, false); },
           [this] { m_pairingInProgress = false; }, [this] { SetTimer(kTimerPairingProgress, 5000); }}),
      m_textTransfer(context, m_session, m_queue, [this] { return m_keyMap.get(); }) {
    m_hookMgr.SetHotkeySet(&m_hotkeys);
    m_hookMgr.Polling().SetListener(&m_session);
    m_hotkeys.OnRefused([this](const std::vector<std::wstring>& texts) { ReportRefusedHotkeys(texts); });
}

CVexmoorDlg::~CVexmoorDlg() {
    m_context.deviceEvents.stop();
    m_context.powerEvents.stop();
    m_hookMgr.StopPolling();
    if (m_connectThread.joinable()) {
        m_connectThread.join();
    }
    m_session.Stop();
    m_hookThreadObject.Stop();
    m_textTransfer.Join();
    m_context.runtime.destroyQueue(m_queue);
}

std::string CVexmoorDlg::Text(std::uint32_t number) const {
    return m_context.language.getString(number);
}

void CVexmoorDlg::SetTimer(std::uintptr_t id, int milliseconds) {
    m_context.runtime.setTimer(m_queue, id, std::chrono::milliseconds(milliseconds), false);
}

void CVexmoorDlg::KillTimer(std::uintptr_t id) {
    m_context.runtime.killTimer(m_queue, id);
}

void CVexmoorDlg::EndProcess(int exitCode) {
    m_ended = true;
    m_exitCode = exitCode;
    m_views.endProcess(exitCode);
}

// ---------------------------------------------------------------------------------------------------
// Start-up

bool CVexmoorDlg::OnInitDialog() {
    if (!loadLanguage()) {
        return false;
    }
    m_views.createMainWindow(m_queue, Text(str::kAppTitle), Text(str::kAbout));
    // Before the dongles are opened: the forwarding session learns of them.
    startThreads();
    startDeviceWatch();
    if (!m_hookMgr.SetMainWindow(m_queue)) {
        m_views.messageBox(Text(str::kPollingThreadFailed), Text(str::kAppTitle), MessageBoxKind::Error);
    }
    const std::int32_t r = InitDevice(true, m_autoStarted);
    if (r < 0) {
        logger().print(__FILE__, __LINE__, "%z2[ERROR] Can't initialize the devices: 0x%08x\n", r);
        EndProcess(kExitStartupFailed);
        return false;
    }
    // Once the dongles are open, the first one's setting chooses the language; the labels shown so far
    // follow it.
    if (!loadLanguage()) {
        return false;
    }
    if (m_context.trans.Device_Count() != 0) {
        ShowConfigLabels(m_session.CurrentDongle());
    }
    initHookLibrary();
    m_views.setLabelFont(Utf8FromWide(m_context.config.GetConfigValueSZ(0, SYSTEM_FontName)),
                         static_cast<int>(m_context.config.GetConfigValueDW(0, SYSTEM_FontSize)));
    createTrayIcon();
    if (m_ended) {
        return false;
    }
    recordDongleIdentity();
    SetTimer(kTimerShowWindow, 500);
    m_views.setTrayTooltip(Text(str::kAppTitle));
    DisplayPresence(m_context.trans.Device_Count() != 0);
    const WindowRect window = m_views.mainWindowRect();
    const ScreenAreas screens = m_views.screenAreas();
    if (const auto place =
            RestoreWindowPosition(kPositionSection, window.right - window.left, window.bottom - window.top,
                                  screens.primary, screens.virtualScreen)) {
        m_views.moveMainWindow(place->left, place->top);
    } else {
        m_views.centreMainWindow();
    }
    m_views.hideControl(IDC_HIDDEN_ON_START);
    return true;
}

bool CVexmoorDlg::loadLanguage() {
    int language = 0;
    if (m_context.trans.Device_Count() != 0) {
        language = static_cast<int>(m_context.config.GetConfigValueDW(0, SYSTEM_Lang));
    } else {
        language = GetLangID();
        if (language == 0) {
            const std::uint16_t system = m_context.systemLanguage;
            language = system == tw::sys::kLanguageJapanese || system == tw::sys::kLanguageKorean ? 1 : 2;
        }
    }
    SetLangID(language);
    m_language = language;
    if (loadLanguageAtStartup(m_context.language, languageFileName(language),
                              m_context.programFile.parent_path(), m_context.notice, logger().title()) != 0) {
        EndProcess(kExitStartupFailed);
        return false;
    }
    return true;
}

void CVexmoorDlg::startDeviceWatch() {
    const bool devices =
        m_context.deviceEvents.start([this](const tw::sys::DeviceEvent& event) { PostDeviceEvent(event); });
    if (!devices) {
        // The agent goes on without hearing of dongles that come and go later.
        m_views.messageBox("Can't register device notification: ", Text(str::kAppTitle),
                           MessageBoxKind::Warning);
    }
    const bool power = m_context.powerEvents.start([this](tw::sys::IPowerEvents::Event event) {
        m_context.runtime.post(
            m_queue, WM_POWERBROADCAST,
            event == tw::sys::IPowerEvents::Event::Suspend ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC);
    });
    if (!power) {
        logger().print(
            __FILE__, __LINE__,
            "%z4[INFO] No power events (logind does not answer): dongles stay on through sleep.\n");
    }
}

void CVexmoorDlg::startThreads() {
    // The forwarding session's thread takes the keys the hook library reports, the hook thread its pointer;
    // the hook thread sends what the session makes of them to the dongles.
    if (!m_session.Start(m_queue)) {
        m_views.messageBox("Failed to create Event Thread!", Text(str::kAppTitle), MessageBoxKind::Error);
    }
    if (!m_hookThreadObject.Start(m_session.Queue())) {
        m_views.messageBox("Failed to create Hook Thread!", Text(str::kAppTitle), MessageBoxKind::Error);
    }
}

void CVexmoorDlg::initHookLibrary() {
    const std::string fileName = Text(str::kHookLibraryFile);
    const CHookLibrary::Status status = m_session.LoadHookLibrary(m_context.programFile.parent_path(), fileName);
    const char* reason = nullptr;
    switch (status) {
        case CHookLibrary::Status::Ready:
            return;
        case CHookLibrary::Status::NotLoaded:
            reason = "Failed to open DLL library";
            logger().print(__FILE__, __LINE__, "%z2[ERROR] %s\n",
                           m_session.HookLibrary().LoadError().c_str());
            break;
        case CHookLibrary::Status::InvalidLibrary:
            reason = "Invalid hook library!!";
            break;
        case CHookLibrary::Status::Refused:
            reason = "Cannot initialize hook library; is this app already running?";
            break;
    }
    m_views.messageBox(reason, Text(str::kAppTitle), MessageBoxKind::Error);
    m_views.messageBox(Text(str::kHookLibraryFailed), Text(str::kAppTitle), MessageBoxKind::Error);
    logger().print(__FILE__, __LINE__, "%z0Can't load hook library! DLL name is %s. \n", fileName.c_str());
}

void CVexmoorDlg::createTrayIcon() {
    ++m_trayAttempts;
    if (m_views.createTrayIcon(Text(str::kAppTitle), TrayMenu::forLanguage(m_language))) {
        return;
    }
    if (m_trayAttempts < kTrayAttempts) {
        // Tried again from the queue, so the desktop can bring its tray meanwhile.
        SetTimer(kTimerTrayRetry, kTrayRetryMs);
        return;
    }
    m_views.messageBox(Text(str::kTrayIconFailed), Text(str::kAppTitle), MessageBoxKind::Error);
    EndProcess(kExitStartupFailed);
}

void CVexmoorDlg::recordDongleIdentity() {
    if (m_context.trans.Device_Count() == 0) {
        return;
    }
    CConfigMgr& config = m_context.config;
    const std::wstring mac = config.GetConfigValueSZ(0, SYSTEM_DeviceMac);
    if (mac == kUnknownAddress || mac.size() != kAddressTextLength) {
        BDAddr address{};
        if (m_context.bcm.GetMacAddress(0, address) == 0) {
            config.SetConfigValue(0, SYSTEM_DeviceMac, CConfigMgr::convertBYTE2Mac(address));
        }
    }
    if (config.GetConfigValueSZ(0, SYSTEM_Version).empty()) {
        config.SetConfigValue(0, SYSTEM_Version, GetFileVersionText(m_context.programFile, 0));
    }
    config.UpdateConfig(0, true);
}

// ---------------------------------------------------------------------------------------------------
// Dongles

std::int32_t CVexmoorDlg::InitDevice(bool first, bool autoStart) {
    std::int32_t result = 0;
    if (first && !autoStart) {
        m_views.showNotice(FormatLangText(Text(str::kOpeningDongles), {Text(str::kAppTitle)}), 0);
    }
    if (first) {
        openDongles(result);
    } else {
        closeDongles();
    }
    DisplayPresence(m_context.trans.Device_Count() != 0);
    if (first && !autoStart) {
        m_views.closeNotice();
    }
    return result;
}

void CVexmoorDlg::closeDongles() {
    // A device index may name another dongle once they are opened again: input comes back to the PC first.
    m_session.EndAndWait(CForwardingSession::EndReason::DonglesClosed);
    m_context.trans.Device_DisConnect();
    if (IHotkeySet* hotkeys = m_hookMgr.HotkeySet()) {
        hotkeys->UnregisterAll();
    }
}

void CVexmoorDlg::openDongles(std::int32_t& result) {
    closeDongles();
    CHIDTrans& trans = m_context.trans;
    CConfigMgr& config = m_context.config;
    const std::int32_t r = trans.Device_Connect();
    if (r < 0) {
        logger().print(__FILE__, __LINE__, "%s(%d) : *** TRACE *** code = 0x%x!\n", __FILE__, __LINE__, r);
    } else if (r == kNoDongle || r == kNoDongleEither) {
        logger().print(__FILE__, __LINE__, "%z4[INFO] There is no detected device. [Code: 0x%08x] ", r);
    }
    const std::uint16_t count = std::min<std::uint16_t>(trans.Device_Count(), CHookMgr::kMaxDongles);
    for (std::uint16_t i = 0; i < count; ++i) {
        trans.Device_PowerOn(i);
        result = config.InitConfig(i);
        if (result < 0) {
            return;
        }
        config.LoadSpcKey(i);
        // Made once: the forwarding session may be reading it while the dongles are opened again.
        if (i == 0 && !m_keyMap) {
            m_keyMap = CKeyMapU::create(config.GetConfigValueSZ(0, SYSTEM_KeyMapVer), m_context.memory,
                                        config, m_context.notice, m_context.language);
            m_session.SetKeyMap(m_keyMap.get());
        }
        m_hookMgr.AddDevice(i);
        m_hookMgr.SyncPairingInfo(i);
        if (config.GetConfigValueSZ(i, SYSTEM_Version).empty()) {
            const std::wstring version = GetFileVersionText(m_context.programFile, 1);
            if (version.empty()) {
                logger().print(__FILE__, __LINE__, "%z2Can't write version info.\n");
                result = kErrNoVersion;
                return;
            }
            config.SetConfigValue(i, SYSTEM_Version, version);
            config.SetModified();
        }
        RefreshConfig(i);
        if (config.IsModified()) {
            config.UpdateConfig(i, true);
        }
        m_hotkeys.RegisterPaste(i);
    }
    // Once every dongle's configuration is in: a client sync above may already have registered some.
    m_hotkeys.RegisterAll();
    recoverDesktop(count);
    m_session.DonglesOpened();
    ShowClientNames();
    if (count != 0) {
        CheckVersion();
    }
}

void CVexmoorDlg::ShowConfigLabels(std::uint16_t dongle) {
    CConfigMgr& config = m_context.config;
    m_views.setText(IDC_HOTKEY_LABEL, Utf8FromWide(config.GetConfigValueSZ(dongle, HOTKEY_Name)));
    const bool keyMapOn = config.GetConfigValueDW(dongle, SYSTEM_KeyMapUse) == 1;
    m_views.setText(IDC_KEYMAP_LABEL, Text(keyMapOn ? str::kKeyMapOn : str::kKeyMapOff));
}

void CVexmoorDlg::RefreshConfig(std::uint16_t dongle) {
    logger().print(__FILE__, __LINE__, "%z4[INFO] Reflash system configulation.\n");
    m_session.SetSensitivity(m_context.config.GetConfigValueDW(dongle, MOUSE_Sensitivity));
    ShowConfigLabels(dongle);
    if (m_context.config.GetConfigValueDW(dongle, SYSTEM_KeyMapUse) == 1 && m_keyMap) {
        const std::int32_t r = m_keyMap->Load(dongle);
        if (r < 0) {
            char code[32];
            std::snprintf(code, sizeof code, "\n[Code: 0x%08x]", static_cast<unsigned>(r));
            m_views.messageBox(Text(str::kKeyMapLoadFailed) + code, Text(str::kAppTitle),
                               MessageBoxKind::Warning);
        }
    }
}

void CVexmoorDlg::CheckVersion() {
    // Compared in the form the version is recorded in, so that this version never differs from itself.
    const std::wstring mine = GetFileVersionText(m_context.programFile, 1);
    const std::wstring recorded = m_context.config.GetConfigValueSZ(0, SYSTEM_Version);
    if (recorded == mine || recorded.empty() || recorded == kAcceptedOldVersion) {
        return;
    }
    m_views.messageBox(Text(str::kVersionMismatch), Text(str::kAppTitle), MessageBoxKind::Information);
    m_context.browser.open(Text(str::kSupportPage));
}

void CVexmoorDlg::DisplayPresence(bool present) {
    if (present) {
        ++m_presenceCount;
        ShowBalloon(str::kBalloonTitle, Text(str::kPresenceBalloon), kBalloonSeconds);
        m_views.setText(IDC_PRESENCE_LABEL, Text(str::kDongleAttached));
    } else {
        --m_presenceCount;
        ShowBalloon(str::kBalloonTitle, Text(str::kAbsenceBalloon), kBalloonSeconds, true);
        m_views.setText(IDC_PRESENCE_LABEL, Text(str::kDongleMissing));
        m_views.setText(IDC_STATUS_LABEL, " ---");
    }
}

void CVexmoorDlg::ShowClientNames() {
    const std::uint16_t dongle = m_session.CurrentDongle();
    const bool present = m_context.trans.Device_Count() != 0;
    for (std::uint16_t slot = 0; slot < CHookMgr::kClientSlots; ++slot) {
        const std::wstring name = present ? m_hookMgr.ClientEntryOf(dongle, slot).name : std::wstring();
        m_views.setText(kClientLabels[slot], Utf8FromWide(name));
    }
}

void CVexmoorDlg::DisplayConnection(std::uint16_t dongle, std::uint32_t state, bool quiet) {
    if (m_context.trans.Device_Count() == 0 || state > CHookMgr::kStatePinEntered || !m_initialJobDone) {
        return;
    }
    if (m_pairingInProgress && state != CHookMgr::kStateConnected && state != CHookMgr::kStatePinEntered) {
        return;
    }
    const StateDisplay& row = kStateDisplay[state];
    const bool ledOn = m_context.config.GetConfigValueDW(dongle, SYSTEM_LEDOnOff) == kLedOn;
    const std::uint16_t pattern[2] = {ledOn ? row.first : std::uint16_t{0},
                                      ledOn ? row.second : std::uint16_t{0}};
    if (const std::int32_t r = m_context.trans.Device_LEDControl(dongle, pattern); r != 0) {
        logger().print(__FILE__, __LINE__, "%s(%d) : *** TRACE *** code = 0x%x!\n", __FILE__, __LINE__, r);
        logger().print(__FILE__, __LINE__, "%z4[INFO] Error - Device_LEDControl() : 0x%08x.\n", r);
    }
    if (row.label != 0) {
        m_views.setText(IDC_STATUS_LABEL, Text(row.label));
    }
    if (row.balloon != 0 && !quiet) {
        // Taken under the display lock, so a pairing sync never shows half an entry.
        const CHookMgr::ClientEntry entry = m_hookMgr.ClientEntryOf(dongle, m_session.CurrentClient(dongle));
        if (!entry.name.empty()) {
            ShowBalloon(
                str::kBalloonTitle,
                FormatLangText(Text(row.balloon), {Utf8FromWide(entry.hotkey), Utf8FromWide(entry.name)}),
                kBalloonSeconds);
        }
    }
}

void CVexmoorDlg::ConnectClient() {
    CHIDTrans& trans = m_context.trans;
    if (trans.Device_Count() == 0) {
        m_views.messageBox(Text(str::kNoDongle), Text(str::kAppTitle), MessageBoxKind::Information);
        return;
    }
    std::uint16_t dongle = 0;
    if (trans.Device_Count() > 1) {
        std::vector<std::string> names;
        for (std::uint16_t i = 0; i < trans.Device_Count() && i < CHookMgr::kMaxDongles; ++i) {
            names.push_back(Utf8FromWide(m_context.config.GetConfigValueSZ(i, SYSTEM_DeviceName)));
        }
        const auto chosen = CDevListDlg(m_views, std::move(names)).DoModal();
        if (!chosen) {
            return;
        }
        dongle = *chosen;
    }
    if (m_hookMgr.ConnState(dongle) == CHookMgr::kStateTableFull) {
        m_views.messageBox(Text(str::kClientTableFull), Text(str::kAppTitle), MessageBoxKind::Information);
        m_context.runtime.post(m_queue, UM_CLIENT_SETUP, 1, dongle);
        return;
    }
    // Pairing takes a moment of the dongle's time; the window stays responsive meanwhile.
    DisplayConnection(dongle, CHookMgr::kStateSearching, false);
    m_pairingInProgress = true;
    if (m_connectThread.joinable()) {
        m_connectThread.join();
    }
    m_connectThread = std::thread([this, dongle] {
        m_context.trans.Device_Pairing(dongle);
        m_hookMgr.SetPairingPending(true);
        m_context.runtime.post(m_queue, UM_PAIRING_STARTED, dongle, 5);
    });
}

// Every dongle's connection is taken as it is now (a client already connected does not take the input),
// so that the polling thread reports only what changes from here; the current dongle's is shown.
void CVexmoorDlg::RunInitialJob() {
    CHIDTrans& trans = m_context.trans;
    const std::uint16_t current = m_session.CurrentDongle();
    const std::uint16_t count = std::min<std::uint16_t>(trans.Device_Count(), CHookMgr::kMaxDongles);
    std::vector<std::uint32_t> states(count, CHookMgr::kStateNone);
    for (std::uint16_t j = 0; j < count; ++j) {
        BTState record;
        if (trans.Device_GetState(j, record) != 0) {
            continue;
        }
        states[j] = record.wBcmStat & 0x3;
        m_hookMgr.StoreConnState(j, states[j], record.wLedStat & 0x7);
        m_hookMgr.SetHandledState(j, states[j]);
        BDAddr address{};
        if (states[j] == CHookMgr::kStateConnected) {
            trans.Device_GetNowBDAddr(j, address);
        }
        m_session.Learn(j, states[j], address);
    }
    // The balloon names the client the session found connected.
    m_session.Sync();
    m_initialJobDone = true;
    for (std::uint16_t j = 0; j < count; ++j) {
        if (j != current) {
            DisplayConnection(j, states[j], true);
        }
    }
    DisplayConnection(current, current < count ? states[current] : CHookMgr::kStateNone, false);
    m_hookMgr.EnableDevicePolling(true);
    logger().print(__FILE__, __LINE__, "%z4[INFO] ## All initial job -  Done!!");
}

// The last run ended while forwarding had changed the PC's pointer and lock keys (it crashed, or was
// killed): they are put back, and the clients let go of what that run may have left them holding.
void CVexmoorDlg::recoverDesktop(std::uint16_t dongles) {
    const std::optional<DesktopSettings> left = SavedDesktop::Load();
    if (!left) {
        return;
    }
    logger().print(__FILE__, __LINE__, "%z4[INFO] The last run ended while forwarding: the desktop is put back.\n");
    if (tw::input::IPointer* pointer = m_context.pointer) {
        if (left->acceleration) {
            pointer->setAcceleration(*left->acceleration);
        }
        if (left->speed) {
            pointer->setSpeed(*left->speed);
        }
    }
    if (left->lockKeys) {
        CLockKey(m_context).Restore(*left->lockKeys);
    }
    for (std::uint16_t i = 0; i < dongles; ++i) {
        m_context.trans.Device_Flush(i);
    }
    SavedDesktop::Clear();
}

// ---------------------------------------------------------------------------------------------------
// Messages

void CVexmoorDlg::PumpMessages() {
    tw::msg::Message message;
    while (!m_ended && m_context.runtime.peek(m_queue, message, 0, 0, true)) {
        WindowProc(message);
    }
}

std::optional<tw::sys::IClock::TimePoint> CVexmoorDlg::NextTimerDue() const {
    return m_context.runtime.nextTimerDue(m_queue);
}

void CVexmoorDlg::WindowProc(const tw::msg::Message& message) {
    if (m_ended) {
        return;
    }
    const std::uintptr_t w = message.wParam;
    const std::intptr_t l = message.lParam;
    switch (message.message) {
        case WM_TIMER:
            OnTimer(w);
            break;
        case WM_COMMAND:
            OnCommand(static_cast<int>(w));
            break;
        case WM_SYSCOMMAND:
            if (w == IDM_ABOUT) {
                OnAbout();
            }
            break;
        case WM_DEVICECHANGE:
            OnDeviceChange(w);
            break;
        case WM_POWERBROADCAST:
            OnPowerBroadcast(w);
            break;
        case UM_QUIT:
            Leave();
            break;
        case UM_SET_FORWARDING:
            if (w == 1) {
                m_session.RequestStart();
            } else {
                m_session.RequestEnd(CForwardingSession::EndReason::Request);
            }
            break;
        case UM_SESSION_NOTICE:
            OnSessionNotice(w);
            break;
        case UM_PAIRING_SYNC:
            m_hookMgr.SyncPairingInfo(static_cast<std::uint16_t>(w));
            ShowClientNames();
            m_session.ClientsChanged(static_cast<std::uint16_t>(w));
            break;
        case UM_TRAY_NOTIFY:
            m_views.showTrayMenu();
            break;
        case UM_CONN_STATE:
            OnConnState(static_cast<std::uint16_t>(w), l);
            break;
        case UM_PAIRING_STARTED:
            m_pairingDongle = static_cast<std::uint16_t>(w);
            m_pairing.RunPin(m_pairingDongle);
            break;
        case UM_NEW_CLIENT:
            if (!m_newClient) {
                m_newClient = std::make_unique<CNewBTDlg>(m_windowHost, [this] {
                    m_context.runtime.post(m_queue, UM_CLIENT_WINDOW_CLOSED, IDD_NEW_BT);
                });
            }
            m_newClient->Show();
            break;
        case UM_CLIENT_SETUP:
            OnClientSetup(w, static_cast<std::uint16_t>(l));
            break;
        case UM_CLIENT_WINDOW_CLOSED:
            OnChildWindowClosed(static_cast<int>(w));
            break;
        case SpecialKeyTestRun::UM_TEST_SENT:
        case SpecialKeyTestRun::UM_TEST_ENDED:
            if (m_specialKeyTest) {
                m_specialKeyTest->OnRunMessage(message);
            }
            break;
        case CSettingDlg::UM_REFRESH_DONGLES:
            if (m_settings) {
                m_settings->RefreshDongles();
            }
            break;
        case UM_LED_STATE:
            for (std::uint16_t j = 0; j < m_context.trans.Device_Count() && j < CHookMgr::kMaxDongles; ++j) {
                DisplayConnection(j, m_hookMgr.ConnState(j), true);
            }
            break;
        case UM_FORWARDING_UI:
            ShowBalloon(str::kBalloonTitle, Text(w == 0 ? str::kForwardingStarted : str::kForwardingStopped),
                        kBalloonSeconds);
            break;
        case UM_SHOW_SPLASH:
            OnShowSplash(w, l);
            break;
        case UM_SEND_CLIPBOARD:
            OnSendClipboard();
            break;
        case UM_CHAT_LINE_SENT:
            if (m_chat) {
                m_chat->OnLineSent();
            }
            break;
        case UM_LOCK_WINDOW:
            OnLockWindow(w == 1);
            break;
        case UM_LOCK_LABELS:
            if (m_lockDialog) {
                m_lockDialog->ShowLabels();
            }
            break;
        case UM_MINIBAR:
            OnMiniBar(w == 1);
            break;
        case UM_MINIBAR_UPDATE:
            if (m_miniBar) {
                m_miniBar->Update();
            }
            break;
        case WM_HOTKEY:
            OnHotKey(static_cast<int>(w));
            break;
        default:
            break;
    }
}

void CVexmoorDlg::OnTimer(std::uintptr_t id) {
    KillTimer(id);
    switch (id) {
        case kTimerShowWindow:
            if (!m_autoStarted) {
                m_visible = true;
                m_views.showMainWindow();
            }
            if (m_context.trans.Device_Count() != 0) {
                SetTimer(kTimerInitialJob, 200);
            }
            break;
        case kTimerLeave:
            Leave();
            break;
        case kTimerPairingProgress:
            OnPairingProgress();
            break;
        case kTimerInitialJob:
            RunInitialJob();
            break;
        case kTimerBalloon:
            m_views.hideBalloon();
            break;
        case kTimerReopen:
            if (const std::int32_t r = InitDevice(true, false); r < 0) {
                logger().print(__FILE__, __LINE__, "%z2[ERROR] Can't reopen the devices: 0x%08x\n", r);
            }
            SetTimer(kTimerInitialJob, 100);
            break;
        case kTimerTrayRetry:
            createTrayIcon();
            break;
        default:
            m_windowTimers.Fire(id);
            break;
    }
}

void CVexmoorDlg::OnPairingProgress() {
    if (m_pairing.RunCountdown(m_pairingDongle) == IDOK) {
        return;
    }
    // The countdown has not ended with a connection: show the dongle's state again.
    m_pairingInProgress = false;
    BTState state;
    if (m_context.trans.Device_GetState(m_pairingDongle, state) == 0) {
        DisplayConnection(m_pairingDongle, state.wBcmStat & 0x3, false);
    }
}

void CVexmoorDlg::OnCommand(int id) {
    switch (id) {
        case ID_TRAY_OPEN:
            m_visible = true;
            m_views.showMainWindow();
            break;
        case IDC_CLOSE_BUTTON:
            OnClose();
            break;
        case ID_APP_EXIT:
            if (m_views.messageBox(Text(str::kQuitQuestion), Text(str::kAppTitle),
                                   MessageBoxKind::YesNoQuestion) == IDYES) {
                Leave();
            }
            break;
        case IDC_CONNECT_BUTTON:
            ConnectClient();
            break;
        case IDC_SETTINGS_BUTTON:
        case ID_TRAY_SETTINGS:
            OpenSettings();
            break;
        case ID_TRAY_TEST:
            OpenSpecialKeyTest();
            break;
        case ID_TRAY_PASTE:
            OpenChat();
            break;
        default:
            break;
    }
}

void CVexmoorDlg::OnClientSetup(std::uintptr_t action, std::uint16_t dongle) {
    switch (action) {
        case 0:
            m_setClient.reset();
            break;
        case 1:
            if (!m_setClient) {
                m_setClient = std::make_unique<CSetClientDlg>(m_windowHost, dongle);
            }
            m_setClient->Show();
            break;
        case 2:
            // The window opens again, for the same or another dongle, once the old one is gone.
            m_setClient.reset();
            m_windowTimers.Start(std::chrono::milliseconds(400), [this, dongle] {
                m_context.runtime.post(m_queue, UM_CLIENT_SETUP, 1, dongle);
            });
            break;
        default:
            break;
    }
}

void CVexmoorDlg::OnChildWindowClosed(int dialog) {
    if (dialog == IDD_NEW_BT) {
        m_newClient.reset();
    } else if (dialog == IDD_SPECIAL_KEY_TEST) {
        m_specialKeyTest.reset();
    } else if (dialog == IDD_HOST_CHAT) {
        m_chat.reset();
    }
}

void CVexmoorDlg::OpenSpecialKeyTest() {
    if (m_context.trans.Device_Count() == 0) {
        m_views.messageBox(Text(str::kSpecialKeyTestUnavailable), Text(str::kAppTitle),
                           MessageBoxKind::Information);
        return;
    }
    if (!m_specialKeyTest) {
        m_specialKeyTest = std::make_unique<CSpecialKeyTest>(m_windowHost, [this] {
            m_context.runtime.post(m_queue, UM_CLIENT_WINDOW_CLOSED, IDD_SPECIAL_KEY_TEST);
        });
    }
    m_specialKeyTest->Show();
}

void CVexmoorDlg::OpenSettings() {
    if (m_context.trans.Device_Count() == 0) {
        m_views.messageBox(Text(str::kNoDongle), Text(str::kAppTitle), MessageBoxKind::Information);
        return;
    }
    CSettingDlg settings(m_windowHost, m_keyMap.get(),
                         [this](std::uint16_t dongle) { OpenUpdateDialog(dongle); });
    m_settings = &settings;
    const int result = settings.DoModal();
    m_settings = nullptr;
    if (result == IDOK) {
        RefreshConfig(m_session.CurrentDongle());
    }
}

void CVexmoorDlg::OpenChat() {
    if (!m_chat) {
        m_chat = std::make_unique<CHostChatDlg>(m_windowHost, m_textTransfer,
                                                [this](std::uint16_t dongle, const BDAddr& address) {
                                                    m_session.ConnectClient(dongle, address);
                                                });
    }
    m_chat->Show();
}

void CVexmoorDlg::OnSendClipboard() {
    // The clipboard belongs to the UI thread; the worker gets a copy of its text.
    if (!m_textTransfer.SendClipboardExec(m_views.clipboardText())) {
        m_views.messageBox("Fail to create thread for SendClipboardExec!", Text(str::kAppTitle),
                           MessageBoxKind::Error);
    }
}

void CVexmoorDlg::OnClose() {
    using namespace tw::input;
    const IKeyboardModel& keys = m_context.keyboard;
    const bool onlyCtrl = keys.isKeyDown(vk::Control) && !keys.isKeyDown(vk::Shift) &&
                          !keys.isKeyDown(vk::Menu) && !keys.isKeyDown(vk::LWin) && !keys.isKeyDown(vk::RWin);
    if (onlyCtrl) {
        Leave();
        return;
    }
    ShowBalloon(str::kAppTitle, Text(str::kBalloonTitle), kBalloonSeconds);
    m_visible = false;
    m_views.hideMainWindow();
}

void CVexmoorDlg::OnAbout() {
    if (m_context.systemLanguage == tw::sys::kLanguageKorean && m_language == 1) {
        CTickerDlg(m_context, m_views).DoModal();
        return;
    }
    const std::string version = Utf8FromWide(GetFileVersionText(m_context.programFile, 0));
    m_views.showAboutBox(Text(str::kAppTitle), Text(str::kAppTitle) + " " + version);
}

void CVexmoorDlg::OpenUpdateDialog(std::uint16_t dongle) {
    if (m_context.http == nullptr || m_context.programStarter == nullptr) {
        logger().print(__FILE__, __LINE__, "%z2[ERROR] No update check in this agent.\n");
        return;
    }
    CUpdateDlg dialog(m_context, m_views, m_hookMgr, m_queue, dongle);
    if (dialog.DoModal() != IDOK && dialog.LeftDonglesClosed()) {
        // Opened again as after a dongle's arrival.
        SetTimer(kTimerReopen, 1000);
    }
}

void CVexmoorDlg::PostDeviceEvent(const tw::sys::DeviceEvent& event) {
    {
        std::lock_guard guard(m_deviceEventLock);
        m_deviceEvents.push_back(event);
    }
    const bool arrival = event.action == tw::sys::DeviceEvent::Action::Arrival;
    m_context.runtime.post(m_queue, WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
}

void CVexmoorDlg::OnDeviceChange(std::uintptr_t) {
    tw::sys::DeviceEvent event;
    {
        std::lock_guard guard(m_deviceEventLock);
        if (m_deviceEvents.empty()) {
            return;
        }
        event = std::move(m_deviceEvents.front());
        m_deviceEvents.pop_front();
    }
    const bool removal = event.action == tw::sys::DeviceEvent::Action::Removal;
    if (event.kind == tw::sys::DeviceEvent::Kind::Volume) {
        logger().print(__FILE__, __LINE__, "%z4[INFO] Detect VOLUME device! \n");
        if (removal && m_context.programVolume != 0 && event.deviceNumber == m_context.programVolume) {
            m_programVolumeRemoved = true;
            m_views.showNotice(
                FormatLangText(Text(str::kProgramVolumeRemoved), {m_context.programVolumeName}), 0);
            SetTimer(kTimerLeave, 300);
        }
        return;
    }
    logger().print(__FILE__, __LINE__, "%z4[INFO] %s\n", event.path.c_str());
    const bool dongle = event.vendorId == tw::dev::kVendorId &&
                        (event.productId == tw::dev::kProductV2x || event.productId == tw::dev::kProductV1x);
    if (!dongle || m_programVolumeRemoved) {
        return;
    }
    OnDongleInterface(event);
}

bool CVexmoorDlg::IsDongleOpen(const std::string& path) const {
    const CHIDTrans& trans = m_context.trans;
    for (std::uint16_t i = 0; i < trans.Device_Count(); ++i) {
        if (m_context.devices.GetDevicePath(i) == path) {
            return true;
        }
    }
    return false;
}

void CVexmoorDlg::OnDongleInterface(const tw::sys::DeviceEvent& event) {
    if (event.action == tw::sys::DeviceEvent::Action::Arrival) {
        SetTimer(kTimerReopen, 1000);
        return;
    }
    // A dongle brings several interfaces; its removal counts once, for the one the device set has open.
    if (!IsDongleOpen(event.path)) {
        return;
    }
    if (m_context.trans.Device_Count() < 2) {
        m_hookMgr.EnableDevicePolling(false);
        InitDevice(false, false);
        return;
    }
    if (const std::int32_t r = InitDevice(true, false); r < 0) {
        logger().print(__FILE__, __LINE__, "%z2[ERROR] Can't reopen the devices: 0x%08x\n", r);
    } else {
        SetTimer(kTimerInitialJob, 1000);
    }
}

void CVexmoorDlg::OnPowerBroadcast(std::uintptr_t event) {
    CHIDTrans& trans = m_context.trans;
    switch (event) {
        case PBT_APMSUSPEND:
            logger().print(__FILE__, __LINE__, "%z5[DEBUG] System going down! \n");
            // The keyboard and pointer must be free while the PC sleeps: a screen locker takes them.
            m_session.EndAndWait(CForwardingSession::EndReason::Suspend);
            for (std::uint16_t i = 0; i < trans.Device_Count(); ++i) {
                trans.Device_PowerOff(i);
            }
            m_hookMgr.EnableDevicePolling(false);
            m_context.powerEvents.suspendHandled();
            break;
        case PBT_APMPOWERSTATUSCHANGE:
            logger().print(__FILE__, __LINE__, "%z5[DEBUG] Power status has changed! \n");
            break;
        case PBT_APMRESUMEAUTOMATIC: {
            m_context.clock.sleepFor(std::chrono::milliseconds(kResumeWaitMs));
            logger().print(__FILE__, __LINE__, "%z5[DEBUG] System going up! \n");
            const std::int32_t r = InitDevice(true, m_autoStarted);
            if (r < 0) {
                logger().print(__FILE__, __LINE__,
                               "%z2[ERROR] Can't reopen the devices after resume: 0x%08x\n", r);
                EndProcess(kExitStartupFailed);
                return;
            }
            // What changed during the sleep is learnt afresh, once for every dongle.
            RunInitialJob();
            break;
        }
        default:
            break;
    }
}

void CVexmoorDlg::OnSessionNotice(std::uintptr_t notice) {
    using Notice = CForwardingSession::Notice;
    using Kind = tw::sys::IUserNotice::Kind;
    switch (static_cast<Notice>(notice)) {
        case Notice::ModifiersHeld:
            m_context.notice.show(Kind::Warning, logger().title(), Text(str::kModifiersHeld));
            break;
        case Notice::HookRefused:
            m_context.notice.show(Kind::Error, logger().title(), "Failed to install hook!!");
            break;
        case Notice::ClientUnreachable:
            m_context.notice.show(Kind::Warning, logger().title(), Text(str::kClientUnreachable));
            break;
    }
}

void CVexmoorDlg::OnConnState(std::uint16_t dongle, std::intptr_t state) {
    const auto bits = static_cast<std::uint32_t>(state & 0xFF);
    const bool quiet = (state & kConnStateFailed) != 0;
    if (bits == CHookMgr::kStateConnected && m_pairingInProgress) {
        m_pairingInProgress = false;
        KillTimer(kTimerPairingProgress);
        m_pairing.CloseWindows();
        m_context.config.RecordOpenDate(dongle);
    }
    DisplayConnection(dongle, bits, quiet);
}

void CVexmoorDlg::OnShowSplash(std::uintptr_t kind, std::intptr_t which) {
    std::lock_guard guard(m_noticeLock);
    logger().print(__FILE__, __LINE__, "%z4OnShowSplash(%d, %d)\n", static_cast<int>(kind),
                   static_cast<int>(which));
    switch (kind) {
        case kSplashSwitching:
            m_views.showNotice(Text(str::kNoticeSwitching), kSwitchNoticeSeconds);
            break;
        case kSplashClose:
            m_views.closeNotice();
            break;
        case kSplashClient:
        case kSplashClientWithProduct: {
            const auto entry = m_hookMgr.ClientEntryOf(static_cast<std::uint16_t>((which >> 8) & 0xFF),
                                                       static_cast<std::uint16_t>(which & 0xFF));
            if (entry.name.empty()) {
                break;
            }
            const std::string name = Utf8FromWide(entry.name);
            const std::string hotkey = Utf8FromWide(entry.hotkey);
            m_views.showNotice(kind == kSplashClient
                                   ? FormatLangText(Text(str::kNoticeClient), {name, hotkey})
                                   : FormatLangText(Text(str::kNoticeClientWithProduct),
                                                    {Text(str::kProductName), name, hotkey}),
                               kClientNoticeSeconds);
            break;
        }
        default:
            break;
    }
}

void CVexmoorDlg::OnHotKey(int id) {
    if (m_context.trans.Device_Count() == 0 || m_hookMgr.IsHotkeyEdit()) {
        return;
    }
    logger().print(__FILE__, __LINE__, "%z5==== Detect Hotkey Action === \n");
    if (!m_session.IsLocal()) {
        return;
    }
    const std::uint16_t count =
        std::min<std::uint16_t>(m_context.trans.Device_Count(), CHookMgr::kMaxDongles);
    if (id >= CHotkeyOption::kIdDongle && id < CHotkeyOption::kIdDongle + count) {
        m_session.SelectDongle(static_cast<std::uint16_t>(id - CHotkeyOption::kIdDongle));
    } else if (const auto client = m_hotkeys.ClientOfId(id)) {
        m_session.SwitchClient(client->first, client->second);
    } else if (id == CHotkeyOption::kIdDisconnect) {
        const std::uint16_t dongle = m_session.CurrentDongle();
        if (m_context.config.GetConfigValueDW(dongle, HOTKEY_DiscUse) != 0) {
            m_session.DisconnectClient(dongle);
        }
    } else if (id == CHotkeyOption::kIdPaste) {
        m_context.runtime.post(m_queue, WM_COMMAND, ID_TRAY_PASTE);
    }
}

// The lock-state window is made once, when forwarding first starts, and never shown; its thread keeps the
// lock keys in step.
// The lock-state window and the mini bar are made once and then kept hidden, whatever the message asks.
void CVexmoorDlg::OnLockWindow(bool create) {
    if (create && !m_lockDialog) {
        std::unique_ptr<ILockStateView> view = m_views.createLockStateView();
        if (view) {
            view->placeAtBottomRight(m_views.screenAreas().primary);
        }
        m_lockDialog = std::make_unique<CLockDialog>(m_context, m_hookMgr, m_session, std::move(view));
        if (m_context.timerThreads) {
            m_lockDialog->Start();
        }
    }
    if (m_lockDialog) {
        m_lockDialog->Hide();
    }
}

void CVexmoorDlg::OnMiniBar(bool create) {
    if (create && !m_miniBar) {
        std::unique_ptr<IMiniBarView> view = m_views.createMiniBarView();
        if (view) {
            view->placeAtBottomRight(m_views.screenAreas().primary);
        }
        m_miniBar = std::make_unique<CMiniBarDlg>(m_context, m_session, std::move(view));
    }
    if (m_miniBar) {
        m_miniBar->Hide();
    }
}

void CVexmoorDlg::ReportRefusedHotkeys(const std::vector<std::wstring>& texts) {
    std::string text = Text(str::kHotkeyRefused);
    for (const std::wstring& hotkey : texts) {
        text += "\n" + Utf8FromWide(hotkey);
    }
    m_views.messageBox(text, Text(str::kAppTitle), MessageBoxKind::Warning);
}

void CVexmoorDlg::Leave() {
    SaveWindowPosition(m_views.mainWindowRect(), kPositionSection);
    // Input back on the PC, the clients let go of and the desktop's settings back, before anything goes.
    m_session.EndAndWait(CForwardingSession::EndReason::Quit);
    m_context.language.unload();
    m_session.FreeHookLibrary();
    CHIDTrans& trans = m_context.trans;
    for (std::uint16_t i = 0; i < trans.Device_Count(); ++i) {
        trans.Device_PowerOff(i);
    }
    closeDongles();
    m_views.removeTrayIcon();
    EndProcess(0);
}

void CVexmoorDlg::ShowBalloon(std::uint32_t title, const std::string& text, int seconds, bool warning) {
    m_views.showBalloon(Text(title), text, warning ? BalloonIcon::Warning : BalloonIcon::Information,
                        seconds);
    SetTimer(kTimerBalloon, seconds * 1000);
}
