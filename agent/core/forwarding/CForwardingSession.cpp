#include "agent/core/forwarding/CForwardingSession.h"

#include <future>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/connection/CPollingState.h"
#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/forwarding/ModuleWords.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "hook/HookMessages.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IClock.h"

using namespace tw::agent;

using namespace tw::words;

namespace {

// The session thread's own message: a posted task is due.
constexpr std::uint32_t kRunTask = WM_USER + 1;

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

// The disconnect hotkey gives the client a moment to let go before the link goes.
constexpr auto kDisconnectPause = std::chrono::milliseconds(100);
// How long a connection job waits for the words posted before it to go out.
constexpr auto kWordPatience = std::chrono::milliseconds(5000);


CLog& logger() {
    return CLog::getInstance();
}

}  // namespace

CForwardingSession::CForwardingSession(const AgentContext& context, CHookMgr& hooks, CHotkeyOption& hotkeys,
                                       CHookThread& sender)
    : m_context(context),
      m_hooks(hooks),
      m_hotkeys(hotkeys),
      m_sender(sender),
      m_thread(context.runtime, "tw-session"),
      m_lockKeys(context),
      m_pointer(context),
      m_keys(context, sender),
      m_pasteKey(context, *this, hooks) {}

CForwardingSession::~CForwardingSession() {
    Stop();
}

bool CForwardingSession::Start(tw::msg::QueueId mainWindow) {
    m_mainWindow = mainWindow;
    return m_thread.Start([this](const tw::msg::Message& message) { onMessage(message); });
}

void CForwardingSession::Stop() {
    m_thread.Stop();
}

CHookLibrary::Status CForwardingSession::LoadHookLibrary(const std::filesystem::path& programFolder,
                                                         const std::string& fileName) {
    logger().print(__FILE__, __LINE__, "%z4[INFO] Initialize hooking library.\n");
    return m_hookLibrary.Load(programFolder, fileName, Queue());
}

void CForwardingSession::SetSensitivity(std::uint32_t sensitivity) {
    m_sender.SetSensitivity(sensitivity);
}

void CForwardingSession::SetKeyMap(IKeyMap* keyMap) {
    m_keyMap.store(keyMap, std::memory_order_relaxed);
    post([this, keyMap] { m_keys.SetKeyMap(keyMap); });
}

std::uint16_t CForwardingSession::CurrentClient(std::uint16_t dongle) const {
    return dongle < kHotkeyDongles ? m_currentClient[dongle].load(std::memory_order_relaxed) : 0;
}

DevHotkey CForwardingSession::TargetSet() const {
    std::lock_guard lock(m_targetLock);
    return m_publishedTargets;
}

// ---------------------------------------------------------------------------------------------------
// Requests

bool CForwardingSession::post(std::function<void()> task) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_taskLock);
        id = ++m_lastTask;
        m_tasks.emplace_back(id, std::move(task));
    }
    // The wake-up takes the task's place among the input events, so both are handled in the order they came.
    if (m_context.runtime.post(Queue(), kRunTask)) {
        return true;
    }
    logger().print(__FILE__, __LINE__, "%z4[INFO] The forwarding session's thread takes no request.\n");
    std::lock_guard lock(m_taskLock);
    std::erase_if(m_tasks, [id](const auto& queued) { return queued.first == id; });
    return false;
}

void CForwardingSession::Sync(const std::function<void()>& task) {
    std::promise<void> done;
    const bool posted = post([&] {
        if (task) task();
        done.set_value();
    });
    if (!posted) {
        // Without its thread (it could not be made, or has ended) nobody else touches the session.
        if (task) task();
        return;
    }
    done.get_future().wait();
}

void CForwardingSession::RequestStart() {
    post([this] {
        if (m_phase != Phase::Forwarding) start();
    });
}

void CForwardingSession::RequestEnd(EndReason reason) {
    post([this, reason] { end(reason); });
}

void CForwardingSession::EndAndWait(EndReason reason) {
    std::uint64_t releases = 0;
    Sync([&] {
        end(reason);
        releases = m_sender.Posted();
    });
    if (!m_sender.WaitSent(releases, kReleasePatience)) {
        logger().print(__FILE__, __LINE__, "%z4[INFO] The clients were not all let go of in time.\n");
    }
}

void CForwardingSession::SelectDongle(std::uint16_t dongle) {
    post([this, dongle] {
        if (m_phase == Phase::Forwarding) return;
        makeCurrent(dongle);
        switch (m_hooks.ConnState(dongle)) {
            case CHookMgr::kStateConnected:
                waitForModifiers();
                break;
            case CHookMgr::kStateConnectable:
                // A client that cannot be reached leaves input on the PC.
                requestConnect(dongle, std::nullopt, true, Purpose::Forward, false);
                break;
            default:
                break;
        }
    });
}

void CForwardingSession::SwitchClient(std::uint16_t dongle, const BDAddr& address) {
    post([this, dongle, address] {
        if (m_phase != Phase::Forwarding) switchTo(dongle, address, Purpose::Forward);
    });
}

void CForwardingSession::ConnectClient(std::uint16_t dongle, const BDAddr& address) {
    post([this, dongle, address] {
        if (m_phase != Phase::Forwarding) switchTo(dongle, address, Purpose::ConnectOnly);
    });
}

void CForwardingSession::DisconnectClient(std::uint16_t dongle) {
    post([this, dongle] { disconnect(dongle); });
}

void CForwardingSession::ClientsChanged(std::uint16_t dongle) {
    post([this, dongle] {
        resolveClient(dongle);
        if (dongle < kHotkeyDongles && m_shownAfterSync[dongle]) {
            m_shownAfterSync[dongle] = false;
            postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(CHookMgr::kStateConnected));
        }
    });
}

void CForwardingSession::Learn(std::uint16_t dongle, std::uint32_t state, const BDAddr& address) {
    post([this, dongle, state, address] {
        if (dongle >= kHotkeyDongles) return;
        m_connected[dongle].reset();
        if (state == CHookMgr::kStateConnected) m_connected[dongle] = address;
        resolveClient(dongle);
    });
}

void CForwardingSession::DonglesOpened() {
    Sync([this] {
        m_connected = {};
        m_shownAfterSync = {};
        for (auto& client : m_currentClient) client.store(0, std::memory_order_relaxed);
        m_switch.reset();
        m_switching.store(false, std::memory_order_relaxed);
        m_sender.Forget();
        makeCurrent(0);
    });
}

void CForwardingSession::OnConnectionChange(std::uint16_t dongle, std::uint32_t state, const BDAddr& address) {
    post([this, dongle, state, address] { onConnection(dongle, state, address); });
}

// ---------------------------------------------------------------------------------------------------
// The session thread's messages

void CForwardingSession::onMessage(const tw::msg::Message& message) {
    switch (message.message) {
        case WM_HOOK_KEY:
            onKey(message);
            break;
        case WM_HOOK_BUTTON:
            onButton(static_cast<std::uint32_t>(message.wParam), message.lParam);
            break;
        case WM_HOOK_WHEEL:
            onWheel(message.wParam);
            break;
        case kRunTask: {
            std::function<void()> task;
            {
                std::lock_guard lock(m_taskLock);
                if (m_tasks.empty()) break;
                task = std::move(m_tasks.front().second);
                m_tasks.pop_front();
            }
            task();
            break;
        }
        default:
            break;
    }
}

void CForwardingSession::postMain(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    m_context.runtime.post(m_mainWindow, message, wParam, lParam);
}

void CForwardingSession::tell(Notice notice) {
    postMain(UM_SESSION_NOTICE, static_cast<std::uintptr_t>(notice));
}

std::uint32_t CForwardingSession::modifierMask() const {
    const CConfigMgr& config = m_context.config;
    const std::uint32_t mask =
        (config.IsAltHeld() ? CParseKey::kAlt : 0) | (config.IsCtrlHeld() ? CParseKey::kControl : 0) |
        (config.IsShiftHeld() ? CParseKey::kShift : 0) | (config.IsWinHeld() ? CParseKey::kWin : 0);
    logger().print(__FILE__, __LINE__, "%z4Modifier mask: 0x%x\n", mask);
    return mask;
}

// ---------------------------------------------------------------------------------------------------
// Keys

void CForwardingSession::onKey(const tw::msg::Message& message) {
    if (m_pasteKey.Take(message)) {
        return;
    }
    const KeyEvent event = KeyEvent::Decode(message.wParam, message.lParam);
    m_context.config.SetModifierState(event.released, event.virtualKey);
    // What the hook library reports before the grab is taken or after it is given back is the desktop's.
    if (m_phase != Phase::Forwarding) {
        return;
    }
    const std::uint32_t modifiers = modifierMask();
    if (!event.released && onHotkey(event, modifiers)) {
        return;
    }
    // No client to type on until the switch has brought one.
    if (m_switch) {
        return;
    }
    const CKeyForwarding::Outcome outcome = m_keys.OnKey(event, modifiers, m_targets);
    if (outcome.releaseFollows) {
        m_context.runtime.post(
            Queue(), WM_HOOK_KEY, message.wParam,
            static_cast<std::intptr_t>(static_cast<std::uint32_t>(message.lParam) | tw::hook::kKeyReleased));
    }
    if (outcome.returnToPc) {
        end(EndReason::SpecialKey);
    }
}

bool CForwardingSession::onHotkey(const KeyEvent& event, std::uint32_t modifiers) {
    const CHotkeyOption::CheckResult hotkey = m_hotkeys.Check(m_targets.dongles, modifiers, event.virtualKey);
    switch (hotkey.match) {
        case CHotkeyOption::Match::ReturnToPc:
            end(EndReason::ReturnHotkey);
            return true;
        case CHotkeyOption::Match::WarpDongle:
            warp(hotkey.dongles);
            return true;
        case CHotkeyOption::Match::SwitchClient:
            switchByHotkey(hotkey.client);
            return true;
        case CHotkeyOption::Match::None:
            break;
    }
    if (!m_hotkeys.IsDisconnect(CurrentDongle(), modifiers, event.virtualKey)) {
        return false;
    }
    disconnect(CurrentDongle());
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Mouse

void CForwardingSession::onButton(std::uint32_t message, std::intptr_t data) {
    using namespace tw::hook;
    if (m_phase != Phase::Forwarding || m_switch) {
        return;
    }
    std::uint16_t bit = 0;
    int index = 0;
    bool down = false;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            bit = kButtonLeft;
            index = 1;
            down = message == WM_LBUTTONDOWN;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            bit = kButtonMiddle;
            index = 2;
            down = message == WM_MBUTTONDOWN;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            bit = kButtonRight;
            index = 3;
            down = message == WM_RBUTTONDOWN;
            break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            // Buttons 4 and 5 have no bit of their own: the state is sent as it is.
            index = data == 1 ? 4 : 5;
            down = message == WM_XBUTTONDOWN;
            break;
        default:
            return;
    }
    m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
    const std::uint16_t word = kButtons | m_buttons;
    sendToMouseTargets(word);
    logger().print(__FILE__, __LINE__, "%z5[Mouse] Button(%d) is %d. , txData: %04x", index, down ? 1 : 0, word);
}

void CForwardingSession::onWheel(std::uintptr_t delta) {
    if (m_phase != Phase::Forwarding || m_switch) {
        return;
    }
    const std::uint16_t word = (delta & 0x8000) ? kWheelBackward : kWheelForward;
    sendToMouseTargets(word);
    logger().print(__FILE__, __LINE__, "%z5Mouse: Wheel(%d), txData: %04x",
                   static_cast<int>(static_cast<std::intptr_t>(delta)), word);
}

void CForwardingSession::sendToMouseTargets(std::uint16_t word) {
    const DevHotkey& targets = m_targets.dongles;
    for (std::uint16_t i = 0; i < targets.count; ++i) {
        if (targets.mouseEnable[i]) {
            m_sender.Send(targets.dongles[i], word);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Start and end

void CForwardingSession::start() {
    if (!m_hookLibrary.IsReady()) {
        // Without the hook library there is nothing to take the input with: it stays on the PC.
        logger().print(__FILE__, __LINE__, "%z4[INFO] No hook library: input stays on the PC.\n");
        m_phase = Phase::Local;
        return;
    }
    const std::uint16_t dongle = CurrentDongle();
    logger().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Start Hooking >>>>>>>>>>>>>>");
    m_keyMapOn.store(m_context.config.GetConfigValueDW(dongle, SYSTEM_KeyMapUse) == 1, std::memory_order_relaxed);
    m_mode = hookModeOf(m_context.config.GetConfigValueDW(dongle, SYSTEM_DeviceFunc));
    resolveClient(dongle);
    setTargets(m_targets.dongles);

    // Written down before anything is changed, so that a start after a crash puts it back.
    const bool mouse = (m_mode & tw::hook::kModeMouseCapture) != 0;
    m_before = {};
    m_before.lockKeys = m_lockKeys.LocalState();
    tw::input::PointerAcceleration acceleration;
    int speed = 0;
    if (mouse && m_pointer.Read(acceleration, speed)) {
        m_before.acceleration = acceleration;
        m_before.speed = speed;
    }
    if (!SavedDesktop::Save(m_before)) {
        logger().print(__FILE__, __LINE__, "%z2[ERROR] The desktop's settings could not be saved.\n");
    }
    if (mouse) {
        m_pointer.TakeOver(dongle, m_before);
    }
    m_keys.Clear();
    m_buttons = 0;

    // The pointer's reports go to the hook thread, which sends the motion; the keys come here. A desktop
    // that would not give the keyboard or the pointer (another program holds it) must not leave keys going
    // to both sides: input stays on the PC.
    const bool hooked = m_hookLibrary.installHook(m_sender.Queue()) != 0 &&
                        static_cast<std::uint32_t>(m_hookLibrary.setMode(m_mode)) == m_mode;
    if (!hooked) {
        m_hookLibrary.setMode(0);
        m_hookLibrary.uninstallHook();
        m_pointer.GiveBack();
        SavedDesktop::Clear();
        logger().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Stop Hooking >>>>>>>>>>>>>>>");
        m_phase = Phase::Local;
        tell(Notice::HookRefused);
        return;
    }
    m_phase = Phase::Forwarding;
    m_forwarding.store(true, std::memory_order_relaxed);
    postMain(UM_FORWARDING_UI, 0);
    postMain(UM_LOCK_WINDOW, 1);
    postMain(UM_MINIBAR, 1);
    postMain(UM_MINIBAR_UPDATE, 0);
    startMotion();
}

void CForwardingSession::startMotion() {
    if (!(m_mode & tw::hook::kModeMouseCapture)) {
        return;
    }
    std::vector<std::uint16_t> pointerTargets;
    for (std::uint16_t i = 0; i < m_targets.dongles.count; ++i) {
        if (m_targets.dongles.mouseEnable[i]) pointerTargets.push_back(m_targets.dongles.dongles[i]);
    }
    m_sender.StartMotion(std::move(pointerTargets), m_pointer.ParkX(), m_pointer.ParkY(), m_pointer.Scale());
}

void CForwardingSession::end(EndReason reason) {
    if (m_phase == Phase::Waiting) {
        m_phase = Phase::Local;
        ++m_waitToken;
        return;
    }
    if (m_phase != Phase::Forwarding) {
        return;
    }
    // Nothing more is sent, and the desktop has its keyboard and pointer back at once.
    m_phase = Phase::Local;
    m_forwarding.store(false, std::memory_order_relaxed);
    m_hookLibrary.setMode(0);
    m_hookLibrary.uninstallHook();
    logger().print(__FILE__, __LINE__, "%z4\t<<<<<<<<<<<< Stop Hooking >>>>>>>>>>>>>>>");
    logger().print(__FILE__, __LINE__, "%z5[DEBUG] Forwarding ended (%d).\n", static_cast<int>(reason));
    // Then the motion stops, and every client lets go of what it holds.
    releaseTargets();
    CConfigMgr& config = m_context.config;
    for (const unsigned key : {tw::input::vk::Shift, tw::input::vk::Control, tw::input::vk::Menu, tw::input::vk::LWin}) {
        config.SetModifierState(true, key);
    }
    // Then the desktop's own settings come back.
    m_pointer.GiveBack();
    if (m_before.lockKeys) {
        m_lockKeys.Restore(*m_before.lockKeys);
    }
    SavedDesktop::Clear();
    postMain(UM_FORWARDING_UI, 1);
    postMain(UM_LOCK_WINDOW, 0);
    postMain(UM_MINIBAR, 0);
    // A switch under way only brings its client: the user has taken input back.
    if (m_switch) {
        m_switch->purpose = Purpose::ConnectOnly;
    }
}

void CForwardingSession::releaseTargets() {
    m_sender.StopMotion();
    const DevHotkey& targets = m_targets.dongles;
    for (std::uint16_t i = 0; i < targets.count; ++i) {
        m_sender.ReleaseAll(targets.dongles[i]);
    }
    m_keys.Clear();
    m_buttons = 0;
}

// The wait runs on the polling thread, which the session asks for it as for a connection: the session's
// own thread takes input and requests meanwhile, and any of them (a loss, the return hotkey) calls it off.
void CForwardingSession::waitForModifiers() {
    m_phase = Phase::Waiting;
    const std::uint32_t token = ++m_waitToken;
    m_hooks.Polling().Post([this, token] {
        using namespace tw::input;
        const IKeyboardModel& keys = m_context.keyboard;
        const auto held = [&] {
            return keys.isKeyDown(vk::Menu) || keys.isKeyDown(vk::Control) || keys.isKeyDown(vk::Shift) ||
                   keys.isKeyDown(vk::LWin);
        };
        bool released = false;
        for (int poll = 0; poll < kModifierPolls && !released; ++poll) {
            released = !held();
            if (!released) m_context.clock.sleepFor(kModifierPoll);
        }
        post([this, token, released] { onModifiers(token, released); });
    });
}

void CForwardingSession::onModifiers(std::uint32_t token, bool released) {
    if (m_phase != Phase::Waiting || token != m_waitToken) {
        return;
    }
    m_phase = Phase::Local;
    if (released) {
        start();
    } else {
        tell(Notice::ModifiersHeld);
    }
}

// ---------------------------------------------------------------------------------------------------
// Connections

void CForwardingSession::onConnection(std::uint16_t dongle, std::uint32_t state, const BDAddr& address) {
    if (dongle >= kHotkeyDongles || state >= 7) {
        return;
    }
    bool failed = false;
    switch (state) {
        case CHookMgr::kStateConnected:
            m_connected[dongle] = address;
            if (m_hooks.IsPairingPending()) {
                // A new client: the pairing sync makes its entry, and the connection is shown after it, with
                // the new client's name (ClientsChanged).
                if (m_phase != Phase::Forwarding) makeCurrent(dongle);
                m_hooks.SetPairingPending(false);
                m_hooks.SetPinEntered(false);
                m_shownAfterSync[dongle] = true;
                postMain(UM_PAIRING_SYNC, dongle);
                logger().print(__FILE__, __LINE__, "%z5*** Conn Count: %d ****\n", m_hooks.PairedCount(dongle));
                return;
            } else if (m_hooks.IsPinEntered()) {
                m_hooks.SetPinEntered(false);
            } else if (m_phase == Phase::Local && !m_switch) {
                // The client that came gets the input.
                makeCurrent(dongle);
                waitForModifiers();
            }
            resolveClient(dongle);
            logger().print(__FILE__, __LINE__, "%z5*** Conn Count: %d ****\n", m_hooks.PairedCount(dongle));
            break;
        case CHookMgr::kStateConnectable:
        case CHookMgr::kStateDisconnected: {
            const bool lost = m_connected[dongle].has_value() || state == CHookMgr::kStateDisconnected;
            m_connected[dongle].reset();
            const bool switching = m_switch && m_switch->dongle == dongle;
            failed = state == CHookMgr::kStateConnectable && lost && switching;
            if (lost && !switching && dongle == CurrentDongle() && m_phase == Phase::Waiting) {
                end(EndReason::ClientLost);
            }
            if (lost && !switching && m_phase == Phase::Forwarding && isTarget(dongle)) {
                end(EndReason::ClientLost);
            }
            break;
        }
        case CHookMgr::kStateTableFull:
            break;
        default:
            state = CHookMgr::kStateNone;
            failed = true;
            break;
    }
    postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(state) | (failed ? kConnStateFailed : 0));
}

void CForwardingSession::makeCurrent(std::uint16_t dongle) {
    m_currentDongle.store(dongle, std::memory_order_relaxed);
    if (const std::optional<DevHotkey> targets = m_hotkeys.TargetSetOf(dongle)) {
        setTargets(*targets);
    } else {
        setTargets(m_targets.dongles);
    }
}

void CForwardingSession::setTargets(const DevHotkey& targets) {
    m_targets.dongles = targets;
    m_targets.current = CurrentDongle();
    m_targets.keyMapOn = IsKeyMapOn();
    for (std::uint16_t i = 0; i < targets.count && i < kHotkeyDongles; ++i) {
        const std::uint16_t dongle = targets.dongles[i];
        m_targets.groups[i] = dongle == CurrentDongle()
                                  ? SpecialKeyGroup()
                                  : m_hooks.ClientEntryOf(dongle, CurrentClient(dongle)).spcKeyGroup;
    }
    std::lock_guard lock(m_targetLock);
    m_publishedTargets = targets;
}

// A client without an entry yet (just paired, before the sync) is nobody's slot: no other client's name
// and group stand in for it.
void CForwardingSession::resolveClient(std::uint16_t dongle) {
    if (dongle >= kHotkeyDongles || !m_connected[dongle]) {
        return;
    }
    const std::optional<std::uint16_t> slot = m_hooks.SlotOf(dongle, *m_connected[dongle]);
    m_currentClient[dongle].store(slot.value_or(kNoClient), std::memory_order_relaxed);
    if (slot) {
        if (dongle == CurrentDongle()) {
            m_specialKeyGroup.store(m_hooks.ClientEntryOf(dongle, *slot).spcKeyGroup, std::memory_order_relaxed);
            if (IKeyMap* keyMap = m_keyMap.load(std::memory_order_relaxed)) {
                keyMap->ActiveKeymapGrp(*slot);
            }
        }
    }
    setTargets(m_targets.dongles);
}

bool CForwardingSession::isTarget(std::uint16_t dongle) const {
    const DevHotkey& targets = m_targets.dongles;
    for (std::uint16_t i = 0; i < targets.count; ++i) {
        if (targets.dongles[i] == dongle) return true;
    }
    return false;
}

// A dongle hotkey while forwarding: its dongles receive the input from now on, the dongle connecting its
// last client first when it has none.
void CForwardingSession::warp(const DevHotkey& record) {
    const std::uint16_t previous = CurrentDongle();
    releaseTargets();
    const std::uint16_t next = record.dongles[0];
    makeCurrent(next);
    setTargets(record);
    if (!m_connected[next]) {
        requestConnect(next, std::nullopt, false, Purpose::Forward, false);
    } else {
        startMotion();
    }
    logger().print(__FILE__, __LINE__, "%z5[DEBUG] Warp to other device: [%d] \n", previous);
}

// The dongle a client hotkey selects: the current dongle when it has the client, else the first that has.
void CForwardingSession::switchByHotkey(const SwitchHotkey& client) {
    const std::uint16_t current = CurrentDongle();
    std::optional<std::uint16_t> dongle;
    if (current < kHotkeyDongles && client.used[current]) {
        dongle = current;
    }
    for (std::uint16_t d = 0; !dongle && d < kHotkeyDongles && d < m_context.trans.Device_Count(); ++d) {
        if (client.used[d]) dongle = d;
    }
    if (!dongle) {
        logger().print(__FILE__, __LINE__, "%z4[INFO] No dongle has the client of this hotkey.\n");
        return;
    }
    switchTo(*dongle, client.addresses[*dongle], Purpose::Forward);
}

void CForwardingSession::switchTo(std::uint16_t dongle, const BDAddr& address, Purpose purpose) {
    if (dongle >= kHotkeyDongles) {
        return;
    }
    const bool elsewhere = m_phase == Phase::Forwarding && !isTarget(dongle);
    if (m_connected[dongle] == address) {
        // The client is there already: nothing to switch.
        if (elsewhere) releaseTargets();
        makeCurrent(dongle);
        resolveClient(dongle);
        if (elsewhere) startMotion();
        if (purpose == Purpose::Forward && m_phase == Phase::Local) waitForModifiers();
        return;
    }
    postMain(UM_SHOW_SPLASH, kSplashSwitching);
    if (m_phase == Phase::Forwarding) {
        releaseTargets();
    }
    makeCurrent(dongle);
    if (const std::optional<std::uint16_t> slot = m_hooks.SlotOf(dongle, address)) {
        m_specialKeyGroup.store(m_hooks.ClientEntryOf(dongle, *slot).spcKeyGroup, std::memory_order_relaxed);
    }
    requestConnect(dongle, address, false, purpose, true);
}

void CForwardingSession::requestConnect(std::uint16_t dongle, std::optional<BDAddr> address, bool firstPaired,
                                        Purpose purpose, bool notice) {
    if (m_phase == Phase::Waiting) {
        end(EndReason::Request);
    }
    const std::uint32_t token = ++m_lastToken;
    m_switch = Switch{dongle, token, purpose, notice};
    m_switching.store(true, std::memory_order_relaxed);
    // The words posted so far go to the client they were meant for, not to the one that comes.
    const std::uint64_t words = m_sender.Posted();
    CPollingState& polling = m_hooks.Polling();
    polling.Post([this, &polling, dongle, address, firstPaired, token, words] {
        m_sender.WaitSent(words, kWordPatience);
        std::optional<BDAddr> target = address;
        std::int32_t r = 0;
        if (firstPaired) {
            BDAddr first{};
            r = m_context.trans.Device_GetBDAddr(dongle, 0, first);
            target = first;
        }
        if (r == 0) {
            r = polling.Connect(dongle, target);
        }
        std::optional<CPollingState::Learnt> expected;
        if (r == 0) {
            expected = CPollingState::Learnt{CHookMgr::kStateConnected, target.value_or(BDAddr{})};
        }
        const CPollingState::Learnt learnt = polling.Learn(dongle, expected);
        post([this, token, dongle, r, learnt] { onConnectDone(token, dongle, r, learnt.state, learnt.address); });
    });
}

void CForwardingSession::onConnectDone(std::uint32_t token, std::uint16_t dongle, std::int32_t result,
                                       std::uint32_t state, const BDAddr& address) {
    m_connected[dongle].reset();
    if (state == CHookMgr::kStateConnected) {
        m_connected[dongle] = address;
    }
    if (!m_switch || m_switch->token != token) {
        postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(state));
        return;
    }
    const Switch done = *m_switch;
    m_switch.reset();
    m_switching.store(false, std::memory_order_relaxed);
    if (done.notice) {
        postMain(UM_SHOW_SPLASH, kSplashClose);
    }
    if (result != 0 || state != CHookMgr::kStateConnected) {
        // No client to forward to: input back on the PC before the user hears why. Whatever the dongle's
        // code, the client asked for did not come, and the user is told so.
        end(EndReason::ClientLost);
        logger().print(__FILE__, __LINE__, "%z2[ERROR] Can't select the client: 0x%08x\n", result);
        tell(Notice::ClientUnreachable);
        postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(state));
        return;
    }
    resolveClient(dongle);
    logger().print(__FILE__, __LINE__, "%z4[INFO] The client asked for is connected to dongle %d.\n", dongle);
    logger().print(__FILE__, __LINE__, "%z5*** Conn Count: %d ****\n", m_hooks.PairedCount(dongle));
    postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(state));
    if (m_phase == Phase::Forwarding) {
        startMotion();
    } else if (done.purpose == Purpose::Forward) {
        waitForModifiers();
    }
}

void CForwardingSession::disconnect(std::uint16_t dongle) {
    end(EndReason::Disconnect);
    const std::uint64_t words = m_sender.Posted();
    CPollingState& polling = m_hooks.Polling();
    polling.Post([this, &polling, dongle, words] {
        m_sender.WaitSent(words, kWordPatience);
        m_context.clock.sleepFor(kDisconnectPause);
        const std::int32_t r = m_context.trans.Device_CommDisc(dongle);
        std::optional<CPollingState::Learnt> expected;
        if (r == 0) {
            expected = CPollingState::Learnt{CHookMgr::kStateConnectable, {}};
        }
        const CPollingState::Learnt learnt = polling.Learn(dongle, expected);
        post([this, dongle, learnt] {
            if (dongle < kHotkeyDongles && learnt.state != CHookMgr::kStateConnected) m_connected[dongle].reset();
            postMain(UM_CONN_STATE, dongle, static_cast<std::intptr_t>(learnt.state));
        });
    });
}
