#include "mac/core/TarnwickControl.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "agent/core/AgentMessages.h"
#include "lib/base/CLog.h"
#include "lib/base/TWDevTypes.h"
#include "lib/base/Utf8Text.h"
#include "lib/base/WholeFile.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/PinKeys.h"
#include "lib/device/TWDevice.h"
#include "lib/keys/IKeyMap.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/IAgentProcess.h"
#include "mac/core/MacMessages.h"
#include "mac/core/MacTexts.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IDeviceEvents.h"

using namespace tw::mac;
using std::chrono::milliseconds;

namespace {

constexpr std::uint16_t kDongle = 0;
constexpr std::size_t kModuleNameSize = 16;
// The dongle's LEDs while it waits for a client to pair.
constexpr std::uint16_t kPairingLeds[2] = {9, 8};

// The state file's number; none when it holds no decimal number.
std::optional<int> readState(const std::filesystem::path& file, bool& exists) {
    std::ifstream in(file, std::ios::binary);
    exists = static_cast<bool>(in);
    if (!exists) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

const char* TarnwickControl::connectionLabel(int state) {
    static constexpr const char* kLabels[kStateCount] = {
        "IDS_CONN_DISCONNECT", "IDS_CONN_CONNECTABLE", "IDS_CONN_DISCONNECT", "IDS_CONN_CONNECTED",
        "IDS_CONN_PINCODE",    "IDS_CONN_PAIRING",     "IDS_CONN_CONNECTING", "IDS_CONN_DISCONNECT"};
    return state >= 0 && state < kStateCount ? kLabels[state] : nullptr;
}

TarnwickControl::TarnwickControl(MacContext& context, IMacViews& views)
    : m_context(context), m_views(views), m_queue(context.runtime.createQueue()) {}

TarnwickControl::~TarnwickControl() {
    m_textWindow.reset();
    if (m_hidWatch) m_context.deviceEvents->stop();
    m_context.runtime.destroyQueue(m_queue);
}

std::string TarnwickControl::Text(std::string_view name) const {
    return tw::mac::text(m_context.texts, name);
}

void TarnwickControl::alert(std::string_view name) {
    m_views.alert(Text("IDS_APP_TITLE_VAND"), Text(name), Text("IDS_BUTTON_OK"));
}

void TarnwickControl::start() {
    m_launchAllowed = true;
    if (!m_context.desktopReady) {
        m_launchAllowed = false;
        m_views.showWarningWindow(Text("IDS_APP_TITLE_VAND"), Text("IDS_SYSTEM_MSG1_VAND"),
                                  Text("IDS_SYSTEM_MSG2"), Text("IDS_SYSTEM_MSG3"), Text("IDS_BUTTON_OK"));
        return;
    }
    openMsgWindow(Text("IDS_APP_LOADING_VAND"));

    CConfigMgr& config = m_context.config;
    const std::string& v = m_context.version;
    const auto digit = [&v](std::size_t i) { return i < v.size() ? v[i] : '0'; };
    const std::string shortVersion = {digit(0), '.', digit(2), digit(4)};
    if (config.GetConfigValueSZ(kDongle, SYSTEM_Version).empty()) {
        config.SetConfigValue(kDongle, SYSTEM_Version, tw::WideFromUtf8(shortVersion));
        config.UpdateConfig(kDongle, true);
    }
    const std::optional<std::string> fullVersion = storeAddress();
    if (config.GetConfigValueDW(kDongle, SYSTEM_Boot) == 1)
        firstStartAfterUpdate(fullVersion.value_or(shortVersion));
    closeMsgWindow();

    std::error_code ignored;
    std::filesystem::remove(m_context.files.stateFile(), ignored);
    m_context.agent.endLeftover();
    m_settingsOpen = false;
    m_pairing = false;
    startHidWatch();
}

std::optional<std::string> TarnwickControl::storeAddress() {
    BDAddr address{};
    if (m_context.bcm.GetMacAddress(kDongle, address) != 0) return std::nullopt;
    const std::string& v = m_context.version;
    const auto digit = [&v](std::size_t i) { return i < v.size() ? v[i] : '0'; };
    const std::string version = {digit(0), '.', digit(2), '.', digit(4), '.', digit(6)};
    CConfigMgr& config = m_context.config;
    config.SetConfigValue(kDongle, SYSTEM_DeviceMac, CConfigMgr::convertBYTE2Mac(address));
    config.SetConfigValue(kDongle, SYSTEM_PrevVersion, tw::WideFromUtf8(version));
    config.UpdateConfig(kDongle, true);
    return version;
}

void TarnwickControl::firstStartAfterUpdate(const std::string& version) {
    CConfigMgr& config = m_context.config;
    CBCMMgr& bcm = m_context.bcm;
    config.SetConfigValue(kDongle, SYSTEM_Version, tw::WideFromUtf8(version));
    if (m_context.keyMap != nullptr) m_context.keyMap->Restore(kDongle);
    bcm.BCM_StopService(kDongle);
    const std::uint32_t function = config.GetConfigValueDW(kDongle, SYSTEM_DeviceFunc);
    if (function != 1) bcm.ChangeROMProc(kDongle, static_cast<DEVFUNC>(function), {});
    // The module's name field is 16 bytes; a shorter name is followed by zeros.
    std::string name = tw::Utf8FromWide(config.GetConfigValueSZ(kDongle, SYSTEM_DeviceName));
    name.resize(kModuleNameSize, '\0');
    bcm.ChangeDeviceName(kDongle, reinterpret_cast<const std::uint8_t*>(name.data()), kModuleNameSize);
    storeAddress();
    bcm.BCM_StartService(kDongle);
    config.SetConfigValue(kDongle, SYSTEM_Boot, 0u);
    config.UpdateConfig(kDongle, true);
}

void TarnwickControl::startHidWatch() {
    {
        const std::lock_guard guard(m_dongleLock);
        m_donglePath = m_context.devices.GetDevicePath(kDongle);
    }
    tw::sys::IDeviceEvents* events = m_context.deviceEvents;
    if (events == nullptr || !events->start([this, &runtime = m_context.runtime,
                                             queue = m_queue](const tw::sys::DeviceEvent& event) {
            if (event.kind != tw::sys::DeviceEvent::Kind::Interface || event.vendorId != tw::dev::kVendorId)
                return;
            const std::lock_guard guard(m_dongleLock);
            if (event.action == tw::sys::DeviceEvent::Action::Arrival) {
                if (event.productId == tw::dev::kProductV2x)
                    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] Interface 2.x dongle: %s\n",
                                              event.path.c_str());
                m_donglePath = event.path;  // the last one matched wins
            } else if (!m_donglePath.empty() && event.path == m_donglePath) {
                runtime.post(queue, UM_DONGLE_REMOVED);
            }
        })) {
        std::fprintf(stderr, "TarnwickMac: cannot watch for the dongle's removal; running without it.\n");
        return;
    }
    m_hidWatch = true;
}

void TarnwickControl::windowDidLoad() {
    if (!m_launchAllowed) return;
    CConfigMgr& config = m_context.config;
    m_context.runtime.setTimer(m_queue, kTimerState, milliseconds(kStatePeriodMs));
    m_mainWindow = m_views.createMainWindow(*this);
    IMainWindowView& w = *m_mainWindow;
    w.setText(MainText::WindowTitle, Text("IDS_APP_TITLE_VAND"));
    w.setText(MainText::ConnectStatus, Text("IDS_CONNECT_STATUS"));
    w.setText(MainText::SettingsStatus, Text("IDS_SETTINGS_STATUS"));
    w.setText(MainText::UsbTitle, Text("IDS_LOCAL_USB_DEVICE_VAND"));
    w.setText(MainText::BluetoothTitle, Text("IDS_BLUETOOTH_DEVICE"));
    w.setText(MainText::KeyMapTitle, Text("IDS_KEYBOARD_INFO"));
    w.setText(MainText::HotkeyTitle, Text("IDS_SWITCH_HOTKEY"));
    w.setText(MainText::TextButton, Text("IDS_BUTTON_CHATING"));
    w.setText(MainText::ConnectButton, Text("IDS_BUTTON_CONNECTION"));
    w.setText(MainText::SettingsButton, Text("IDS_BUTTON_SETTINGS"));
    w.setLabelFont(tw::Utf8FromWide(config.GetConfigValueSZ(kDongle, SYSTEM_FontName_Mac)),
                   static_cast<int>(config.GetConfigValueDW(kDongle, SYSTEM_FontSize_Mac)));
    w.setText(MainText::UsbState,
              Text(m_context.trans.Device_Count() != 0 ? "IDS_CONN_CONNECTED" : "IDS_LOCAL_USB_OFF"));
    w.setText(MainText::BluetoothState, Text(connectionLabel(2)));
    showSettingsStatus();
    m_context.trans.Device_DisConnect();
    startTWAgent(false);
    w.show();
}

void TarnwickControl::showSettingsStatus() {
    CConfigMgr& config = m_context.config;
    m_mainWindow->setText(MainText::KeyMapState, Text(config.GetConfigValueDW(kDongle, SYSTEM_KeyMapUse) == 1
                                                          ? "IDS_STATE_ACTIVE"
                                                          : "IDS_STATE_NOTACTIVE"));
    m_mainWindow->setText(MainText::HotkeyState,
                          tw::Utf8FromWide(config.GetConfigValueSZ(kDongle, HOTKEY_Name)));
}

void TarnwickControl::PumpMessages() {
    tw::msg::Message msg;
    while (m_context.runtime.peek(m_queue, msg, 0, 0, true)) handle(msg);
}

std::optional<tw::sys::IClock::TimePoint> TarnwickControl::NextTimerDue() const {
    return m_context.runtime.nextTimerDue(m_queue);
}

void TarnwickControl::handle(const tw::msg::Message& msg) {
    switch (msg.message) {
        case tw::msg::WM_TIMER:
            if (msg.wParam == kTimerState) checkState();
            if (msg.wParam == kTimerPairingPoll) pollPairing();
            if (msg.wParam == kTimerPairingDone) closePairingSheet();
            break;
        case UM_DONGLE_REMOVED:
            alert("IDS_SYSTEM_EXIT_VAND");
            didFinishApp();
            m_views.endApplication(0);
            break;
        case tw::agent::UM_QUIT:  // SIGINT or SIGTERM
            didFinishApp();
            m_views.endApplication(0);
            break;
        case UM_TEXT_TYPED:
            if (m_textWindow) m_textWindow->transferEnded();
            break;
        default:
            break;
    }
}

void TarnwickControl::checkState() {
    bool exists = false;
    const std::optional<int> state = readState(m_context.files.stateFile(), exists);
    if (!exists) return;
    if (const char* label = state ? connectionLabel(*state) : nullptr) {
        if (m_mainWindow) m_mainWindow->setText(MainText::BluetoothState, Text(label));
    } else {
        CLog::getInstance().print(__FILE__, __LINE__, "%z3[WARNING] The agent's state is no known state.\n");
    }
    if (!m_settingsOpen && !m_pairing && !m_context.agent.isRunning()) startTWAgent(false);
}

void TarnwickControl::startTWAgent(bool pairing) {
    m_context.agent.start(pairing);
}

void TarnwickControl::stopTWAgent() {
    m_context.agent.stop();
}

void TarnwickControl::OnPairing() {
    stopTWAgent();
    m_context.clock.sleepFor(milliseconds(10));
    if (m_context.trans.Device_Connect() == CHIDTrans::kNoDevice) {
        alert("IDS_DEVICE_NOEXIST");
        return;
    }
    if (!m_pairingSheet) m_pairingSheet = m_views.createPairingSheet(*this);
    m_pairingSheet->setTexts(Text("IDS_PINCODE_TITLE"), Text("IDS_PAIRING_STANDBY_VAND"),
                             Text("IDS_BUTTON_OK"), Text("IDS_BUTTON_CANCEL"));
    m_pairingSheet->clearPin();
    m_pairingSheet->setWaiting(false);
    m_pairing = true;
    CHIDTrans& trans = m_context.trans;
    trans.Device_PowerOn(kDongle);
    m_context.clock.sleepFor(milliseconds(300));
    trans.Device_LEDControl(kDongle, kPairingLeds);
    trans.Device_Pairing(kDongle);
    m_pairingSheet->show();
}

void TarnwickControl::doPairing() {
    if (!m_pairingSheet) return;
    SendPinKeys(m_context.trans, kDongle, m_pairingSheet->pin());
    m_pairingSheet->setWaiting(true);
    m_pairingReads = 0;
    m_context.runtime.setTimer(m_queue, kTimerPairingPoll, milliseconds(kPairingPollMs));
    pollPairing();
}

void TarnwickControl::pollPairing() {
    ++m_pairingReads;
    BTState state;
    if (m_context.trans.Device_GetState(kDongle, state) == 0 && (state.wBcmStat & 0x3) == 3) {
        m_context.runtime.killTimer(m_queue, kTimerPairingPoll);
        startTWAgent(true);
        m_context.runtime.setTimer(m_queue, kTimerPairingDone, std::chrono::seconds(1), false);
        return;
    }
    if (m_pairingReads < kPairingReads) return;
    m_context.runtime.killTimer(m_queue, kTimerPairingPoll);
    closePairingSheet();
}

void TarnwickControl::OnpairFail() {
    m_context.runtime.killTimer(m_queue, kTimerPairingPoll);
    m_context.runtime.killTimer(m_queue, kTimerPairingDone);
    m_context.trans.Device_PowerOn(kDongle);
    startTWAgent(false);
    closePairingSheet();
}

void TarnwickControl::closePairingSheet() {
    if (m_pairingSheet) m_pairingSheet->close();
    // The pairing is over either way: from here the state watch looks after the agent again.
    m_pairing = false;
}

void TarnwickControl::OnSetting() {
    m_settingsOpen = true;
    stopTWAgent();
    m_context.clock.sleepFor(milliseconds(200));
    m_context.trans.Device_Connect();
    m_context.config.InitConfig(kDongle);
    if (!m_settingsSheet) {
        m_settingsSheet = m_views.createSettingsSheet(*this);
        // The Paste page is not offered: text typing takes its settings from the dongle as they are.
        m_settingsSheet->setPageTitles({Text("IDS_SETTING_BASIC"), Text("IDS_SETTING_EXPERT"),
                                        Text("IDS_SETTING_INPUT"), Text("IDS_SETTING_INFO")});
    }
    m_settingsSheet->loadPages();
    m_settingsSheet->show();
}

void TarnwickControl::OnSetSucc() {
    m_settingsSheet->savePages();
    m_context.config.UpdateConfig(kDongle, true);
    m_settingsOpen = false;
    if (m_mainWindow) showSettingsStatus();
    startTWAgent(true);
    m_settingsSheet->close();
}

void TarnwickControl::OnSetFail() {
    m_settingsSheet->close();
    m_settingsOpen = false;
    startTWAgent(true);
}

void TarnwickControl::OnTexting() {
    if (!m_textWindow) {
        m_context.trans.Device_Connect();
        m_context.config.InitConfig(kDongle);
        m_textWindow = std::make_unique<TextTransController>(m_context, m_views, m_queue);
    }
    m_textWindow->show();
}

bool TarnwickControl::windowShouldClose() {
    if (!m_views.ask(Text("IDS_APP_TITLE_VAND"), Text("IDS_MAIN_EXIT"), Text("IDS_BUTTON_YES"),
                     Text("IDS_BUTTON_NO")))
        return false;
    didFinishApp();
    m_views.endApplication(0);
    return true;
}

void TarnwickControl::openMsgWindow(std::string_view text) {
    m_context.files.ensureFolder();
    if (!tw::WriteWholeFile(m_context.files.messageFile(), text))
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Cannot write the message window's text.\n");
    if (!m_messageWindow) m_messageWindow = m_views.createMessageWindow(m_context.files.messageFile());
}

void TarnwickControl::closeMsgWindow() {
    if (m_messageWindow) m_messageWindow->close();
    m_messageWindow.reset();
}

void TarnwickControl::didFinishApp() {
    m_context.runtime.killTimer(m_queue, kTimerState);
    m_context.runtime.killTimer(m_queue, kTimerPairingPoll);
    m_textWindow.reset();
    if (m_hidWatch) {
        m_context.deviceEvents->stop();
        m_hidWatch = false;
    }
    stopTWAgent();
    CHIDTrans& trans = m_context.trans;
    trans.Device_Connect();
    for (std::uint16_t i = 0; i < trans.Device_Count(); ++i) trans.Device_PowerOff(i);
}
