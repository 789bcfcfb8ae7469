#include "agent/core/CHookMgr.h"

#include <algorithm>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/CPollingState.h"
#include "agent/core/IHotkeySet.h"
#include "hook/HookMessages.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IUserNotice.h"

using namespace tw::agent;

namespace {

// The modifier-release wait: a poll every 50 ms, giving up after 101 polls (about five seconds).
constexpr auto kModifierPoll = std::chrono::milliseconds(50);
constexpr int kModifierPolls = 101;
// After a new pairing connects: timer 8 syncs the clients; the polling thread gives the window a moment.
constexpr auto kPairingSyncDelay = std::chrono::milliseconds(5);
constexpr auto kPairingSyncPause = std::chrono::milliseconds(30);

// Device functions (configuration key DeviceFunc) and the hook modes they forward with.
constexpr std::uint32_t kFunctionKeyboardOnly = 3;
constexpr std::uint32_t kFunctionMouseOnly = 4;

std::uint32_t hookModeOf(std::uint32_t deviceFunction) {
    using namespace tw::hook;
    switch (deviceFunction) {
        case kFunctionKeyboardOnly:
            return kModeKeyboardCapture;
        case kFunctionMouseOnly:
            return kModeMouseCapture;
        default:
            return kModeKeyboardCapture | kModeMouseCapture;
    }
}

int configuredClients(CConfigMgr& config, std::uint16_t dongle) {
    int count = 0;
    for (int s = 0; s < CHookMgr::kClientSlots; ++s) {
        count += config.GetConfigValueSZ(dongle, configKey(HOTKEY_Client1, s)).empty() ? 0 : 1;
    }
    return count;
}

}  // namespace

CHookMgr::CHookMgr(const AgentContext& context)
    : m_context(context), m_polling(std::make_unique<CPollingState>(*this, context.trans, context.clock)) {}

CHookMgr::~CHookMgr() {
    StopPolling();
}

bool CHookMgr::SetMainWindow(tw::msg::QueueId window) {
    m_window.store(window, std::memory_order_relaxed);
    m_pollingEnabled.store(true, std::memory_order_relaxed);
    if (!m_context.pollingThread || m_polling->Start()) {
        return true;
    }
    m_pollingEnabled.store(false, std::memory_order_relaxed);
    return false;
}

void CHookMgr::StopPolling() {
    m_pollingEnabled.store(false, std::memory_order_relaxed);
    m_polling->Stop();
}

void CHookMgr::AddDevice(std::uint16_t dongle) {
    if (!valid(dongle)) {
        return;
    }
    DongleState& d = m_dongles[dongle];
    d.connState.store(kStateDisconnected, std::memory_order_relaxed);
    d.handledState.store(kStateDisconnected, std::memory_order_relaxed);
    d.lamps.store(8, std::memory_order_relaxed);
}

std::uint32_t CHookMgr::ConnState(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].connState.load(std::memory_order_relaxed) : kStateNone;
}

std::uint32_t CHookMgr::HandledState(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].handledState.load(std::memory_order_relaxed) : kStateNone;
}

std::uint32_t CHookMgr::ClientLamps(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].lamps.load(std::memory_order_relaxed) : 0;
}

void CHookMgr::StoreRecord(std::uint16_t dongle, const BTState& record) {
    if (valid(dongle)) {
        m_dongles[dongle].pairedCount.store(record.wPairCount, std::memory_order_relaxed);
    }
}

std::uint16_t CHookMgr::PairedCount(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].pairedCount.load(std::memory_order_relaxed) : 0;
}

void CHookMgr::StoreConnState(std::uint16_t dongle, std::uint32_t state, std::uint32_t lamps) {
    if (valid(dongle)) {
        m_dongles[dongle].connState.store(state, std::memory_order_relaxed);
        m_dongles[dongle].lamps.store(lamps, std::memory_order_relaxed);
    }
}

void CHookMgr::SetHandledState(std::uint16_t dongle, std::uint32_t state) {
    if (valid(dongle)) {
        m_dongles[dongle].handledState.store(state, std::memory_order_relaxed);
    }
}

CHookMgr::ClientEntry CHookMgr::ClientEntryOf(std::uint16_t dongle, std::uint16_t slot) const {
    if (!valid(dongle) || slot >= kClientSlots) {
        return {};
    }
    std::lock_guard guard(m_displayLock);
    return m_dongles[dongle].clients[slot];
}

CHookMgr::ClientEntry CHookMgr::CurrentClientEntry(std::uint16_t dongle) const {
    return ClientEntryOf(dongle, CurrentClient(dongle));
}

std::uint16_t CHookMgr::CurrentClient(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].currentClient.load(std::memory_order_relaxed) : 0;
}

void CHookMgr::SetCurrentClient(std::uint16_t dongle, std::uint16_t slot) {
    if (valid(dongle) && slot < kClientSlots) {
        m_dongles[dongle].currentClient.store(slot, std::memory_order_relaxed);
    }
}

std::int32_t CHookMgr::SyncPairingInfo(std::uint16_t dongle) {
    if (!valid(dongle)) {
        return CBCMMgr::kErrFailed;
    }
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z4[INFO] Sync Pairing info. between device and config.");
    CConfigMgr& config = m_context.config;
    const int before = configuredClients(config, dongle);
    const std::int32_t r = m_context.bcm.SyncPairedDevice(dongle);
    if (r < 0) {
        log.print(__FILE__, __LINE__, "%z6[DEBUG1] Sync of the pairing information failed: 0x%08x\n", r);
    }
    // The configuration's slots now follow the dongle's pairing list (or, after a failure, stay as they
    // were); the entries take them over.
    {
        std::lock_guard guard(m_displayLock);
        for (int s = 0; s < kClientSlots; ++s) {
            ClientEntry& entry = m_dongles[dongle].clients[s];
            entry = {};
            entry.hotkey = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Client1, s));
            if (entry.hotkey.empty()) {
                continue;
            }
            entry.name = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Alias1, s));
            CConfigMgr::convertMac2Byte(config.GetConfigValueSZ(dongle, configKey(HOTKEY_BDAddr1, s)),
                                        entry.address);
            entry.spcKeyGroup = config.GetConfigValueDW(dongle, configKey(HOTKEY_SpcKeyGroup1, s));
        }
    }
    if (before != configuredClients(config, dongle) && m_hotkeys != nullptr) {
        m_hotkeys->RegisterAll();
    }
    return r;
}

void CHookMgr::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    m_context.runtime.post(MainWindow(), message, wParam, lParam);
}

void CHookMgr::StartHooking() {
    CLog::getInstance().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Start Hooking >>>>>>>>>>>>>>");
    post(UM_FORWARDING_UI, 0);
    const std::uint16_t dongle = CurrentDongle();
    m_keyMapOn.store(m_context.config.GetConfigValueDW(dongle, SYSTEM_KeyMapUse) == 1,
                     std::memory_order_relaxed);
    m_forwarding.store(true, std::memory_order_relaxed);
    m_local.store(false, std::memory_order_relaxed);
    SetRecovery(true);
    if (m_hookLibrary.installHook(MainWindow()) == 0) {
        m_context.notice.show(tw::sys::IUserNotice::Kind::Error, CLog::getInstance().title(),
                              "Failed to install hook!!");
    }
    m_hookLibrary.setMode(hookModeOf(m_context.config.GetConfigValueDW(dongle, SYSTEM_DeviceFunc)));
}

void CHookMgr::StopHooking() {
    m_context.config.SetModifierState(true, tw::input::vk::Shift);
    m_context.config.SetModifierState(true, tw::input::vk::Control);
    m_context.config.SetModifierState(true, tw::input::vk::Menu);
    m_context.config.SetModifierState(true, tw::input::vk::LWin);
    m_local.store(true, std::memory_order_relaxed);
    CLog::getInstance().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Stop Hooking >>>>>>>>>>>>>>>");
    post(UM_FORWARDING_UI, 1);
    m_forwarding.store(false, std::memory_order_relaxed);
    SetRecovery(false);
    m_hookLibrary.setMode(0);
    m_hookLibrary.uninstallHook();
}

CHookLibrary::Status CHookMgr::InitHookLibrary(const std::filesystem::path& programFolder,
                                               const std::string& fileName, std::uint32_t eventThread) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] Initialize hooking library.\n");
    const CHookLibrary::Status status = m_hookLibrary.Load(programFolder, fileName, eventThread);
    m_pressedKeys.clear();
    return status;
}

void CHookMgr::HandleStateChange(std::uint16_t dongle, std::uint32_t state) {
    if (!valid(dongle) || state >= 7) {
        return;
    }
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z5[DEBUG] Change Connection State: 0x%04X!\n", state);
    bool failed = false;
    DongleState& d = m_dongles[dongle];
    switch (state) {
        case kStateConnected:
            if (!handleConnected(dongle)) {
                return;
            }
            break;
        case kStateConnectable:
            log.print(__FILE__, __LINE__, "%z4######### Connectable ###########\n");
            if (d.handledState.load(std::memory_order_relaxed) == kStateConnected) {
                if (IsExpectDisconnect()) {
                    SetExpectDisconnect(false);
                } else if (IsForwarding()) {
                    StopHooking();
                }
                failed = IsSwitchPending();
                d.handledState.store(kStateConnectable, std::memory_order_relaxed);
            }
            break;
        case kStateDisconnected:
            log.print(__FILE__, __LINE__, "%z4######### Dis-Connected ###########\n");
            if (IsForwarding()) {
                StopHooking();
            }
            d.handledState.store(kStateDisconnected, std::memory_order_relaxed);
            break;
        case kStateTableFull:
            break;
        default:
            state = kStateNone;
            failed = true;
            break;
    }
    post(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(state) | (failed ? kConnStateFailed : 0));
}

bool CHookMgr::handleConnected(std::uint16_t dongle) {
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z4######### Connected ###########\n");
    BDAddr address{};
    const std::int32_t r = m_context.trans.Device_GetNowBDAddr(dongle, address);
    if (r != 0) {
        if (r < 0) {
            log.print(__FILE__, __LINE__, "%z4[INFO] Error Code : 0x%08x.", r);
        }
        return false;
    }
    if (IsPairingPending()) {
        m_context.runtime.setTimer(MainWindow(), kTimerPairingSync, kPairingSyncDelay, false);
        m_context.clock.sleepFor(kPairingSyncPause);
        SetCurrentClient(dongle, 0);
        SetPairingPending(false);
        SetPinEntered(false);
    } else {
        // The client that came is the current one, whether a hotkey asked for it or it came by itself.
        {
            std::lock_guard guard(m_displayLock);
            const auto& clients = m_dongles[dongle].clients;
            const auto match = std::find_if(clients.begin(), clients.end(), [&](const ClientEntry& entry) {
                return !entry.hotkey.empty() && entry.address == address;
            });
            if (match != clients.end()) {
                m_dongles[dongle].currentClient.store(static_cast<std::uint16_t>(match - clients.begin()));
            }
        }
        if (IsSwitchPending()) {
            post(UM_SHOW_SPLASH, kSplashClose);
        }
        if (IsPinEntered()) {
            SetPinEntered(false);
        } else {
            startForwardingAfterConnection();
        }
    }
    SetSwitchPending(false);
    log.print(__FILE__, __LINE__, "%z5*** Conn Count: %d ****\n", PairedCount(dongle));
    m_dongles[dongle].handledState.store(kStateConnected, std::memory_order_relaxed);
    return true;
}

bool CHookMgr::modifierHeld() const {
    using namespace tw::input;
    const IKeyboardModel& keys = m_context.keyboard;
    return keys.isKeyDown(vk::Menu) || keys.isKeyDown(vk::Control) || keys.isKeyDown(vk::Shift) ||
           keys.isKeyDown(vk::LWin);
}

void CHookMgr::startForwardingAfterConnection() {
    // The connection handling waits for this anyway, so the wait runs on the polling thread itself.
    bool released = false;
    for (int poll = 0; poll < kModifierPolls && !released; ++poll) {
        released = !modifierHeld();
        if (!released) {
            m_context.clock.sleepFor(kModifierPoll);
        }
    }
    if (released) {
        post(UM_SET_FORWARDING, 1);
    } else {
        m_context.notice.show(tw::sys::IUserNotice::Kind::Warning, CLog::getInstance().title(),
                              m_context.language.getString(str::kModifiersHeld));
    }
    m_pressedKeys.clear();
}
