#include "agent/core/connection/CHookMgr.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/connection/CPollingState.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "hook/HookMessages.h"
#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/ParseKey.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AppSettings.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IInputInjector.h"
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

// The pointer: Sensitivity 5 leaves motion unscaled; a measured scale above 3 is not believed; the
// slowest speed stands in where acceleration cannot be switched off.
constexpr int kSensitivityNeutral = 5;
constexpr int kMaxScale = 3;
constexpr int kSlowestSpeed = 1;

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
    : m_context(context),
      m_lockKey(context),
      m_polling(std::make_unique<CPollingState>(*this, context.trans, context.clock)) {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (m_context.pointer != nullptr && m_context.pointer->primaryMonitor(left, top, width, height)) {
        m_parkX = left + width / 2;
        m_parkY = top + height / 2;
    }
}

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
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Start Hooking >>>>>>>>>>>>>>");
    post(UM_FORWARDING_UI, 0);
    m_savedLocks.store(m_lockKey.LocalState(), std::memory_order_relaxed);
    post(UM_LOCK_WINDOW, 1);
    post(UM_MINIBAR, 1);
    post(UM_MINIBAR_UPDATE, 0);
    const std::uint16_t dongle = CurrentDongle();
    m_keyMapOn.store(m_context.config.GetConfigValueDW(dongle, SYSTEM_KeyMapUse) == 1,
                     std::memory_order_relaxed);
    m_forwarding.store(true, std::memory_order_relaxed);
    m_local.store(false, std::memory_order_relaxed);
    park(m_parkX, m_parkY);
    // Nothing reported before forwarding began is acted on.
    tw::msg::Message pending;
    while (m_context.runtime.peek(MainWindow(), pending, WM_HOOK_KEY, WM_PARK_BEGIN, true)) {
    }
    m_lastX = m_parkX;
    m_lastY = m_parkY;
    SetRecovery(true);
    const std::uint32_t mode = hookModeOf(m_context.config.GetConfigValueDW(dongle, SYSTEM_DeviceFunc));
    m_mode.store(mode, std::memory_order_relaxed);
    // Measured before the hooks are in: the measuring move is the agent's own and must not reach the client.
    if (mode & tw::hook::kModeMouseCapture) {
        calibratePointer(dongle);
    }
    bool hooked = m_hookLibrary.installHook(MainWindow()) != 0;
    // A desktop that would not give the keyboard or the pointer (another program holds it) must not leave
    // keys going to both sides: input stays on the PC.
    hooked = hooked && static_cast<std::uint32_t>(m_hookLibrary.setMode(mode)) == mode;
    if (!hooked) {
        StopHooking();
        m_context.notice.show(tw::sys::IUserNotice::Kind::Error, log.title(), "Failed to install hook!!");
        return;
    }
    CHookThread* hookThread = m_hookThread.load(std::memory_order_relaxed);
    if ((mode & tw::hook::kModeMouseCapture) && hookThread != nullptr) {
        hookThread->StartMotionSender();
    }
}

void CHookMgr::StopHooking() {
    if (CHookThread* hookThread = m_hookThread.load(std::memory_order_relaxed)) {
        hookThread->StopMotionSender();
    }
    m_context.config.SetModifierState(true, tw::input::vk::Shift);
    m_context.config.SetModifierState(true, tw::input::vk::Control);
    m_context.config.SetModifierState(true, tw::input::vk::Menu);
    m_context.config.SetModifierState(true, tw::input::vk::LWin);
    m_local.store(true, std::memory_order_relaxed);
    CLog::getInstance().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Stop Hooking >>>>>>>>>>>>>>>");
    // A second stop (the polling thread and the UI thread both saw the end) finds nothing to put back.
    const bool wasForwarding = m_forwarding.exchange(false, std::memory_order_relaxed);
    if (wasForwarding) {
        m_lockKey.Restore(SavedLockState());
    }
    post(UM_FORWARDING_UI, 1);
    post(UM_LOCK_WINDOW, 0);
    post(UM_MINIBAR, 0);
    if (wasForwarding && (m_mode.load(std::memory_order_relaxed) & tw::hook::kModeMouseCapture)) {
        restorePointer();
    }
    SetRecovery(false);
    m_hookLibrary.setMode(0);
    m_hookLibrary.uninstallHook();
}

void CHookMgr::MakeCurrent(std::uint16_t dongle) {
    SetCurrentDongle(dongle);
    if (m_hotkeys != nullptr) {
        if (const std::optional<DevHotkey> targets = m_hotkeys->TargetSetOf(dongle)) {
            SetTargetSet(*targets);
        }
    }
}

DevHotkey CHookMgr::TargetSet() const {
    std::lock_guard guard(m_targetLock);
    return m_targetSet;
}

void CHookMgr::SetTargetSet(const DevHotkey& targets) {
    std::lock_guard guard(m_targetLock);
    m_targetSet = targets;
}

BDAddr CHookMgr::CurrentClientAddress() const {
    std::lock_guard guard(m_targetLock);
    return m_currentAddress;
}

void CHookMgr::SetCurrentClientAddress(const BDAddr& address) {
    std::lock_guard guard(m_targetLock);
    m_currentAddress = address;
}

std::uint32_t CHookMgr::ModifierMask() const {
    const CConfigMgr& config = m_context.config;
    const std::uint32_t mask =
        (config.IsAltHeld() ? CParseKey::kAlt : 0) | (config.IsCtrlHeld() ? CParseKey::kControl : 0) |
        (config.IsShiftHeld() ? CParseKey::kShift : 0) | (config.IsWinHeld() ? CParseKey::kWin : 0);
    CLog::getInstance().print(__FILE__, __LINE__, "%z4Modifier mask: 0x%x\n", mask);
    return mask;
}

void CHookMgr::SetHookThread(CHookThread* object, tw::msg::QueueId thread) {
    m_hookThread.store(object, std::memory_order_relaxed);
    m_hookThreadId.store(thread, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// Pointer

void CHookMgr::SetSensitivity(std::uint32_t sensitivity) {
    m_sensitivityStep.store(kSensitivityNeutral - static_cast<int>(sensitivity), std::memory_order_relaxed);
}

void CHookMgr::park(int x, int y) {
    post(WM_PARK_BEGIN, static_cast<std::uintptr_t>(x), y);
    if (m_context.pointer != nullptr) {
        m_context.pointer->warp(x, y);
    }
    std::this_thread::yield();
    post(WM_PARK_DONE, 0);
}

void CHookMgr::OnParkBegin(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    tw::msg::Message message;
    while (m_context.runtime.peek(MainWindow(), message, WM_HOOK_MOTION, WM_PARK_DONE, true) &&
           message.message != WM_PARK_DONE) {
    }
}

void CHookMgr::OnHookMotion(int x, int y) {
    int dx = x - m_lastX;
    int dy = y - m_lastY;
    if (IsLocal() || (dx == 0 && dy == 0)) {
        return;
    }
    m_lastX = x;
    m_lastY = y;
    park(m_parkX, m_parkY);
    if (m_scale > 1) {
        dx /= m_scale;
        dy /= m_scale;
    }
    m_context.runtime.post(HookThreadId(), WM_HOOK_MOTION,
                           static_cast<std::uintptr_t>(static_cast<std::intptr_t>(dx)), dy);
}

void CHookMgr::calibratePointer(std::uint16_t dongle) {
    m_context.config.CaptureMouseSettings(dongle);
    tw::input::IPointer* pointer = m_context.pointer;
    if (pointer == nullptr || !pointer->acceleration(m_savedAcceleration) || !pointer->speed(m_savedSpeed)) {
        m_pointerSaved.store(false, std::memory_order_relaxed);
        return;
    }
    m_pointerSaved.store(pointer->setAcceleration({0, 0, 0}) || pointer->setSpeed(kSlowestSpeed),
                         std::memory_order_relaxed);
    int x = 0;
    int y = 0;
    int movedX = 0;
    int movedY = 0;
    tw::input::IInputInjector* injector = m_context.injector;
    if (injector != nullptr && pointer->position(x, y) && injector->injectRelativeMotion(1, 1) &&
        pointer->position(movedX, movedY)) {
        m_scale = movedX - x;
        CLog::getInstance().print(__FILE__, __LINE__, "%z4**Mouse Scacle Value: (%d)\n", m_scale);
        if (m_scale > kMaxScale) {
            m_scale = 1;
        }
        // The measuring step is taken back, so that forwarding starts from the parking point.
        pointer->warp(x, y);
    }
}

void CHookMgr::restorePointer() {
    tw::input::IPointer* pointer = m_context.pointer;
    if (pointer != nullptr && m_pointerSaved.exchange(false, std::memory_order_relaxed)) {
        pointer->setAcceleration(m_savedAcceleration);
        pointer->setSpeed(m_savedSpeed);
    }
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
                if (dongle == CurrentDongle()) {
                    SetSpecialKeyGroup(match->spcKeyGroup);
                }
            }
        }
        if (IsSwitchPending()) {
            post(UM_SHOW_SPLASH, kSplashClose);
        }
        if (IsPinEntered()) {
            SetPinEntered(false);
        } else {
            StartForwardingAfterConnection();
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

void CHookMgr::StartForwardingAfterConnection() {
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
