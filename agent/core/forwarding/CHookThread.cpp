#include "agent/core/forwarding/CHookThread.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/keys/SpecialKeys.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

namespace {

// The keys that report no release of their own (Katakana/Hiragana, Hanja, Hangul): a release follows
// each press.
constexpr std::uint8_t kKeysWithoutRelease[] = {0x70, 0xF1, 0xF2};
// The Japanese half-width/full-width key, which the system reports as alternating virtual keys.
constexpr std::uint8_t kHalfWidthScan = 0x29;
constexpr unsigned kHalfWidthKeys[] = {0xF3, 0xF4};
// The Hanja and Hangul keys take the key map's arming press as their own at once.
constexpr std::uint8_t kHanjaScan = 0xF1;
constexpr std::uint8_t kHangulScan = 0xF2;
// HID usages of F1 to F12.
constexpr std::uint8_t kF1 = 0x3A;
constexpr std::uint8_t kF12 = 0x45;

constexpr std::uint16_t kButtonWord = 0x2800;
constexpr std::uint16_t kWheelForward = 0x2901;
constexpr std::uint16_t kWheelBackward = 0x2900;
constexpr std::uint16_t kMotionY = 0x1000;
constexpr std::uint16_t kButtonLeft = 0x01;
constexpr std::uint16_t kButtonRight = 0x02;
constexpr std::uint16_t kButtonMiddle = 0x04;

// By the absolute value of the sensitivity step.
constexpr float kSensitivityFactors[] = {1.0f, 1.4f, 2.0f, 2.8f, 3.6f, 4.2f};
// Motion smaller than this is never scaled.
constexpr int kScaledMotion = 4;

KeyTypeEnum wordType(KeyEvent::Type type) {
    return type == KeyEvent::Type::Modifier ? KEY_TYPE_MODIFIER : KEY_TYPE_KEY;
}

CLog& logger() {
    return CLog::getInstance();
}

void trace(std::int32_t code) {
    logger().print(__FILE__, __LINE__, "%s(%d) : *** TRACE *** code = 0x%x!\n", __FILE__, __LINE__, code);
}

}  // namespace

CHookThread::CHookThread(const AgentContext& context, CHookMgr& hooks, CHotkeyOption& hotkeys)
    : m_context(context), m_hooks(hooks), m_hotkeys(hotkeys), m_sender(context.clock) {}

CHookThread::~CHookThread() {
    StopMotionSender();
}

void CHookThread::post(tw::msg::QueueId queue, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    m_context.runtime.post(queue, message, wParam, lParam);
}

bool CHookThread::PreTranslateMessage(const tw::msg::Message& message) {
    switch (message.message) {
        case WM_HOOK_KEY:
            OnKey(message.wParam, message.lParam);
            return true;
        case WM_HOOK_BUTTON:
            OnButton(static_cast<std::uint32_t>(message.wParam), message.lParam);
            return true;
        case WM_HOOK_WHEEL:
            OnWheel(message.wParam);
            return true;
        case WM_HOOK_MOTION:
            OnMotion(static_cast<int>(static_cast<std::intptr_t>(message.wParam)),
                     static_cast<int>(message.lParam));
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Keys

void CHookThread::OnKey(std::uintptr_t wParam, std::intptr_t lParam) {
    KeyEvent event = KeyEvent::Decode(wParam, lParam);
    m_context.config.SetModifierState(event.released, event.virtualKey);
    const std::uint16_t dongle = m_hooks.CurrentDongle();
    if (!event.released && handleHotkey(event, dongle)) {
        return;
    }
    if (m_hooks.IsKeyMapOn() && applyKeyMap(event, dongle)) {
        return;
    }
    if (event.scanCode == kHalfWidthScan && std::find(std::begin(kHalfWidthKeys), std::end(kHalfWidthKeys),
                                                      event.virtualKey) != std::end(kHalfWidthKeys)) {
        event.released = !event.released;
    }
    // Scan code 0 and the break codes (injected input) name no key of the keyboard.
    if (event.type == KeyEvent::Type::Other || !takeIntoTable(event)) {
        return;
    }
    sendKey(event);
    if (!event.released && std::find(std::begin(kKeysWithoutRelease), std::end(kKeysWithoutRelease),
                                     event.scanCode) != std::end(kKeysWithoutRelease)) {
        post(m_hooks.HookThreadId(), WM_HOOK_KEY, wParam,
             static_cast<std::intptr_t>(static_cast<std::uint32_t>(lParam) | tw::hook::kKeyReleased));
    }
    m_hasLastKey = true;
    m_lastType = event.type;
    m_lastUsage = event.usage;
    if (event.released && m_returnPending) {
        m_returnPending = false;
        post(m_hooks.MainWindow(), UM_SET_FORWARDING, 0);
        logger().print(__FILE__, __LINE__, "%z5[DEBUG] Post event to return to PC!\n");
    }
}

// The event thread consumes these presses before they come here, unless the modifier that makes them a
// hotkey was still on its way to this thread when it looked.
bool CHookThread::handleHotkey(const KeyEvent& event, std::uint16_t dongle) {
    const std::uint32_t modifiers = m_hooks.ModifierMask();
    const CHotkeyOption::CheckResult hotkey = m_hotkeys.Check(modifiers, event.virtualKey);
    switch (hotkey.match) {
        case CHotkeyOption::Match::ReturnToPc:
            if (m_hooks.IsForwarding()) {
                post(m_hooks.MainWindow(), UM_SET_FORWARDING, 0);
                ReleaseLastKey(dongle);
            }
            return true;
        case CHotkeyOption::Match::WarpDongle:
            ReleaseLastKey(dongle);
            m_hooks.MakeCurrent(hotkey.dongles.dongles[0]);
            logger().print(__FILE__, __LINE__, "%z5[DEBUG] Warp to other device: [%d] \n", dongle);
            return true;
        case CHotkeyOption::Match::SwitchClient:
            ReleaseLastKey(dongle);
            m_hotkeys.SwitchByHotkey(hotkey.client);
            return true;
        case CHotkeyOption::Match::None:
            break;
    }
    if (!m_hotkeys.IsDisconnect(dongle, modifiers, event.virtualKey)) {
        return false;
    }
    post(m_hooks.MainWindow(), UM_SET_FORWARDING, 0);
    m_context.trans.Device_Flush(dongle);
    m_context.clock.sleepFor(kDisconnectPause);
    m_context.trans.Device_CommDisc(dongle);
    return true;
}

// The source combination's press arms the map and is swallowed; the next event of the same key (its
// release) sends the replacement combination once.
bool CHookThread::applyKeyMap(const KeyEvent& event, std::uint16_t dongle) {
    IKeyMap* keyMap = m_hooks.KeyMap();
    if (keyMap == nullptr) {
        return false;
    }
    const auto key = static_cast<std::uint16_t>(event.virtualKey);
    const std::uint32_t modifiers = m_hooks.ModifierMask();
    if (!m_armed) {
        if (!keyMap->IsValidKey(dongle, key) || keyMap->GetMapMaskFrom(dongle, key) != modifiers) {
            return false;
        }
        m_armed = true;
        if (event.scanCode != kHanjaScan && event.scanCode != kHangulScan) {
            return true;
        }
    }
    if (keyMap->GetMapVKeyFrom(dongle, key) != key) {
        return false;
    }
    m_hooks.PressedKeys().clear();
    m_context.trans.Device_ReleaseModifier(dongle, static_cast<std::uint16_t>(modifiers));
    m_armed = false;
    // The key-map editor stores the replacement's scan code where the source has its virtual key. That code
    // has no E0 prefix, so the replacement's key ID tells Home from the keypad's Home; the pressed key's
    // flag would make every navigation key a keypad key.
    const bool extended =
        CParseKey::isExtendedKeyId(keyMap->GetMapKeyTo(dongle, key)).value_or(event.extended);
    KeyEvent::Type type;
    std::uint8_t usage = 0;
    KeyEvent::Translate(static_cast<std::uint8_t>(keyMap->GetMapVKeyTo(dongle, key)), extended, type, usage);
    m_context.trans.Device_FakeKey(dongle, keyMap->GetMapMaskTo(dongle, key), usage);
    return true;
}

bool CHookThread::takeIntoTable(const KeyEvent& event) {
    PressedKeyTable& table = m_hooks.PressedKeys();
    const int word = event.scanCode / 32;
    const int bit = event.scanCode % 32;
    const std::uint32_t mask = 1u << bit;
    const bool up = (table.upBits[word] & mask) != 0;
    if (up == event.released) {
        return false;  // an automatic repeat, or a release of a key that is not down
    }
    if (!event.released) {
        if (event.type != KeyEvent::Type::Modifier && table.downCount > kMaxKeysDown) {
            CLog& log = logger();
            log.print(__FILE__, __LINE__, "%z4= [%d]>>%d, ScanCode: %d, Down: %d\n", word, bit,
                      event.scanCode, table.downCount);
            log.print(__FILE__, __LINE__, "%z4[INFO] Can't use above 6 key at the same time.");
            int down = 0;
            for (std::uint32_t bits : table.upBits) {
                log.print(__FILE__, __LINE__, "%z5 0x%04x, ", bits);
                down += std::popcount(~bits);
            }
            table.downCount = static_cast<std::uint16_t>(down);
            return false;
        }
        table.upBits[word] &= ~mask;
        ++table.downCount;
    } else {
        table.upBits[word] |= mask;
        --table.downCount;
    }
    logger().print(__FILE__, __LINE__, "%z5$$ Downed key count: [%d]\n", table.downCount);
    return true;
}

std::uint8_t CHookThread::specialKey(std::uint16_t dongle, int functionKey) const {
    const std::uint32_t group = dongle == m_hooks.CurrentDongle()
                                    ? m_hooks.SpecialKeyGroup()
                                    : m_hooks.CurrentClientEntry(dongle).spcKeyGroup;
    const SpcKeyGroupInfo* groups = m_context.config.getSpcKeyInfo(dongle);
    if (groups == nullptr || group >= kSpecialGroups) {
        return tw::keys::kNoSpecialKey;
    }
    return groups[group].keys[functionKey];
}

void CHookThread::sendKey(const KeyEvent& event) {
    const DevHotkey targets = m_hooks.TargetSet();
    const bool functionKey = event.type == KeyEvent::Type::Key && event.usage >= kF1 && event.usage <= kF12;
    for (std::uint16_t i = 0; i < targets.count; ++i) {
        if (!targets.keyEnable[i]) {
            continue;
        }
        const std::uint16_t dongle = targets.dongles[i];
        const std::uint8_t code =
            functionKey ? specialKey(dongle, event.usage - kF1) : tw::keys::kNoSpecialKey;
        if (code != tw::keys::kNoSpecialKey) {
            m_context.trans.TxSpecialKeyReport(dongle, event.released ? 1 : 0,
                                               tw::keys::specialKeyWireCode(code));
            m_returnPending = m_returnPending || tw::keys::specialKeyReturnsToPc(code);
        } else {
            m_context.trans.TxKeyReport(dongle, wordType(event.type), event.released ? 1 : 0, event.usage);
        }
    }
}

void CHookThread::ReleaseLastKey(std::uint16_t dongle) {
    if (m_hasLastKey) {
        m_context.trans.TxKeyReport(dongle, wordType(m_lastType), 1, m_lastUsage);
    }
}

// ---------------------------------------------------------------------------------------------------
// Mouse

void CHookThread::OnButton(std::uint32_t message, std::intptr_t data) {
    using namespace tw::hook;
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
            m_motionLog = down;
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
    const std::uint16_t word = kButtonWord | m_buttons;
    sendToMouseTargets(word);
    logger().print(__FILE__, __LINE__, "%z5[Mouse] Button(%d) is %d. , txData: %04x", index, down ? 1 : 0,
                   word);
}

// A button or wheel word is not sent again: after a failure the other dongles are not tried either.
void CHookThread::sendToMouseTargets(std::uint16_t word) {
    const DevHotkey targets = m_hooks.TargetSet();
    for (std::uint16_t i = 0; i < targets.count; ++i) {
        if (!targets.mouseEnable[i]) {
            continue;
        }
        if (const std::int32_t r = m_context.trans.Device_TxData(targets.dongles[i], 1, &word); r != 0) {
            trace(r);
            break;
        }
    }
}

void CHookThread::OnWheel(std::uintptr_t delta) {
    const std::uint16_t word = (delta & 0x8000) ? kWheelBackward : kWheelForward;
    sendToMouseTargets(word);
    logger().print(__FILE__, __LINE__, "%z5Mouse: Wheel(%d), txData: %04x",
                   static_cast<int>(static_cast<std::intptr_t>(delta)), word);
}

void CHookThread::OnMotion(int dx, int dy) {
    if (m_motionLog) {
        logger().print(__FILE__, __LINE__, "%z5Motion: (%d, %d)  \n", dx, dy);
    }
    const int step = m_hooks.SensitivityStep();
    const auto index = static_cast<std::size_t>(std::abs(step));
    if (step != 0 && index < std::size(kSensitivityFactors)) {
        const float factor = kSensitivityFactors[index];
        for (int* axis : {&dx, &dy}) {
            if (std::abs(*axis) >= kScaledMotion) {
                *axis = static_cast<int>(step < 0 ? *axis * factor : *axis / factor);
            }
        }
    }
    if (dx == 0 && dy == 0) {
        return;
    }
    std::lock_guard lock(m_motionLock);
    m_dx += std::clamp(dx, -kMaxMotion, kMaxMotion);
    m_dy += std::clamp(dy, -kMaxMotion, kMaxMotion);
}

// Motion that added up beyond what one word carries within a period goes out in several commands.
void CHookThread::SendMotion() {
    int dx = 0;
    int dy = 0;
    {
        std::lock_guard lock(m_motionLock);
        std::swap(dx, m_dx);
        std::swap(dy, m_dy);
    }
    const DevHotkey targets = m_hooks.TargetSet();
    while (dx != 0 || dy != 0) {
        const int stepX = std::clamp(dx, -kMaxMotion, kMaxMotion);
        const int stepY = std::clamp(dy, -kMaxMotion, kMaxMotion);
        const std::uint16_t words[2] = {static_cast<std::uint16_t>(stepX & 0x0FFF),
                                        static_cast<std::uint16_t>(kMotionY | (stepY & 0x0FFF))};
        for (std::uint16_t i = 0; i < targets.count; ++i) {
            if (!targets.mouseEnable[i]) {
                continue;
            }
            if (const std::int32_t r = m_context.trans.Device_TxData(targets.dongles[i], 2, words); r != 0) {
                trace(r);
                // Kept for the next tick, with what comes meanwhile.
                std::lock_guard lock(m_motionLock);
                m_dx += dx;
                m_dy += dy;
                return;
            }
        }
        dx -= stepX;
        dy -= stepY;
    }
}

void CHookThread::StartMotionSender() {
    std::lock_guard lock(m_senderLock);
    {
        std::lock_guard motion(m_motionLock);
        m_dx = m_dy = 0;
    }
    m_senderOn.store(true);
    if (m_context.timerThreads && !m_sender.running()) {
        m_sender.start(kMotionPeriod, [this] { SendMotion(); });
    }
}

void CHookThread::StopMotionSender() {
    std::lock_guard lock(m_senderLock);
    m_sender.stop();
    m_senderOn.store(false);
    std::lock_guard motion(m_motionLock);
    m_dx = m_dy = 0;
}
