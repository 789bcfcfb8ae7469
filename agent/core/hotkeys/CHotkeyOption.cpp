#include "agent/core/hotkeys/CHotkeyOption.h"

#include <algorithm>

#include "agent/core/connection/CHookMgr.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IHotkeyRegistry.h"


namespace {

// Ctrl+Alt+P opens the paste window.
constexpr std::uint32_t kPasteValue = (CParseKey::kControl | CParseKey::kAlt) * 65536 + 'P';
// The modifiers the system's hotkeys know (Alt, Ctrl, Shift, Win).
constexpr std::uint32_t kSystemModifiers = 0xF;

// Device functions (configuration key DeviceFunc): a keyboard-only dongle takes no pointer input, a
// mouse-only one no key input.
constexpr std::uint32_t kFunctionKeyboardOnly = 3;
constexpr std::uint32_t kFunctionMouseOnly = 4;

std::uint32_t modifiersOf(std::uint32_t value) {
    return value >> 16;
}
unsigned keyOf(std::uint32_t value) {
    return value & 0xFFFF;
}
// The combination as the system sees it.
std::uint32_t combinationOf(std::uint32_t value) {
    return (modifiersOf(value) & kSystemModifiers) << 16 | keyOf(value);
}

void addDongle(DevHotkey& record, std::uint16_t dongle, std::uint32_t deviceFunction) {
    if (record.count >= kHotkeyDongles) {
        return;
    }
    record.dongles[record.count] = dongle;
    record.mouseEnable[record.count] = deviceFunction != kFunctionKeyboardOnly ? 1 : 0;
    record.keyEnable[record.count] = deviceFunction != kFunctionMouseOnly ? 1 : 0;
    ++record.count;
}

CLog& logger() {
    return CLog::getInstance();
}

}  // namespace

CHotkeyOption::CHotkeyOption(const AgentContext& context, CHookMgr& hooks)
    : m_context(context), m_hooks(hooks) {}

std::uint32_t CHotkeyOption::parse(const std::wstring& text) const {
    return CParseKey::parseKeyStr2Val(text, m_context.keyboard);
}

bool CHotkeyOption::registerSystem(int id, std::uint32_t value, const std::wstring& text) {
    if (m_context.hotkeyRegistry == nullptr) {
        return false;
    }
    const bool ours = std::find(m_registered.begin(), m_registered.end(), id) != m_registered.end() ||
                      m_held.count(combinationOf(value)) != 0;
    if (m_context.hotkeyRegistry->registerHotkey(m_hooks.MainWindow(), id,
                                                 modifiersOf(value) & kSystemModifiers, keyOf(value))) {
        m_registered.push_back(id);
        m_held.insert(combinationOf(value));
        return true;
    }
    if (!ours) {
        m_refused.push_back(text);
    }
    return false;
}

void CHotkeyOption::reportRefusals() {
    std::vector<std::wstring> refused;
    {
        std::unique_lock lock(m_mutex);
        for (std::wstring& text : m_refused) {
            if (m_told.insert(text).second) {
                refused.push_back(std::move(text));
            }
        }
        m_refused.clear();
    }
    if (m_onRefused && !refused.empty()) {
        m_onRefused(refused);
    }
}

void CHotkeyOption::RegisterPaste(std::uint16_t dongle) {
    if (m_context.hotkeyRegistry == nullptr ||
        m_context.config.GetConfigValueDW(dongle, PASTE_WinHotkey) == 0) {
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        if (m_pasteRegistered) {
            return;
        }
        // Not among the recorded identifiers: it stays registered while the agent runs.
        m_pasteRegistered = m_context.hotkeyRegistry->registerHotkey(
            m_hooks.MainWindow(), kIdPaste, modifiersOf(kPasteValue), keyOf(kPasteValue));
        if (m_pasteRegistered) {
            m_held.insert(combinationOf(kPasteValue));
        } else {
            m_refused.push_back(L"Control+Alt+P");
        }
    }
    reportRefusals();
}

void CHotkeyOption::Register(std::uint16_t dongle) {
    if (dongle >= kHotkeyDongles) {
        return;
    }
    logger().print(__FILE__, __LINE__, "%z4[INFO] Register hotkey into the system.\n");
    CConfigMgr& config = m_context.config;
    {
        std::unique_lock lock(m_mutex);
        const std::uint32_t function = config.GetConfigValueDW(dongle, SYSTEM_DeviceFunc);
        m_deviceFunction[dongle] = function;
        const std::wstring name = config.GetConfigValueSZ(dongle, HOTKEY_Name);
        m_dongleValue[dongle].reset();
        if (!name.empty()) {
            const std::uint32_t value = parse(name);
            m_dongleValue[dongle] = value;
            const auto shared = std::find_if(m_dongleHotkeys.begin(), m_dongleHotkeys.end(),
                                             [&](const DevHotkey& record) { return record.value == value; });
            if (shared != m_dongleHotkeys.end()) {
                addDongle(*shared, dongle, function);
            } else {
                registerSystem(kIdDongle + dongle, value, name);
                DevHotkey record;
                record.value = value;
                addDongle(record, dongle, function);
                m_dongleHotkeys.push_back(record);
            }
        }
        for (int slot = 0; slot < 4; ++slot) {
            const std::wstring text = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Client1, slot));
            if (text.empty()) {
                continue;
            }
            const std::uint32_t value = parse(text);
            const auto known = m_clientsByValue.find(value);
            SwitchHotkey record = known != m_clientsByValue.end() ? known->second : SwitchHotkey{};
            if (known != m_clientsByValue.end()) {
                ++record.share;
            }
            CConfigMgr::convertMac2Byte(config.GetConfigValueSZ(dongle, configKey(HOTKEY_BDAddr1, slot)),
                                        record.addresses[dongle]);
            record.names[dongle] = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Alias1, slot));
            record.used[dongle] = true;
            m_clientsByValue[value] = record;
            const int id = kIdClient + 4 * dongle + slot;
            m_clientValueById[id] = value;
            registerSystem(id, value, text);
        }
        m_disconnectValue[dongle].reset();
        const std::wstring disconnect = config.GetConfigValueSZ(dongle, HOTKEY_DisConn);
        if (config.GetConfigValueDW(dongle, HOTKEY_DiscUse) != 0 && !disconnect.empty()) {
            m_disconnectValue[dongle] = parse(disconnect);
            registerSystem(kIdDisconnect, *m_disconnectValue[dongle], disconnect);
        }
    }
    reportRefusals();
}

void CHotkeyOption::UnregisterAll() {
    std::unique_lock lock(m_mutex);
    if (m_context.hotkeyRegistry != nullptr) {
        for (int id : m_registered) {
            m_context.hotkeyRegistry->unregisterHotkey(m_hooks.MainWindow(), id);
        }
    }
    m_registered.clear();
    m_held.clear();
    if (m_pasteRegistered) {
        m_held.insert(combinationOf(kPasteValue));
    }
    m_dongleHotkeys.clear();
    m_clientsByValue.clear();
    m_clientValueById.clear();
    m_dongleValue = {};
    m_disconnectValue = {};
}

void CHotkeyOption::RegisterAll() {
    UnregisterAll();
    const std::uint16_t count = std::min<std::uint16_t>(m_context.trans.Device_Count(), kHotkeyDongles);
    for (std::uint16_t dongle = 0; dongle < count; ++dongle) {
        Register(dongle);
    }
}

// A dongle whose own hotkey text selects no record (an empty text) receives input alone.
std::optional<DevHotkey> CHotkeyOption::TargetSetOf(std::uint16_t dongle) const {
    if (dongle >= kHotkeyDongles) {
        return std::nullopt;
    }
    std::shared_lock lock(m_mutex);
    if (m_dongleValue[dongle]) {
        for (const DevHotkey& record : m_dongleHotkeys) {
            if (record.value == *m_dongleValue[dongle]) {
                return record;
            }
        }
    }
    DevHotkey alone;
    alone.value = m_dongleValue[dongle].value_or(0);
    addDongle(alone, dongle, m_deviceFunction[dongle]);
    return alone;
}

CHotkeyOption::CheckResult CHotkeyOption::Check(const DevHotkey& target, std::uint32_t modifiers,
                                                unsigned virtualKey) const {
    CheckResult result;
    if (target.count != 0 && modifiers == modifiersOf(target.value) && virtualKey == keyOf(target.value)) {
        result.match = Match::ReturnToPc;
        return result;
    }
    const std::uint32_t value = modifiers * 65536 + virtualKey;
    std::shared_lock lock(m_mutex);
    const auto dongles = std::find_if(m_dongleHotkeys.begin(), m_dongleHotkeys.end(),
                                      [&](const DevHotkey& record) { return record.value == value; });
    if (dongles != m_dongleHotkeys.end()) {
        result.match = Match::WarpDongle;
        result.dongles = *dongles;
    } else if (const auto client = m_clientsByValue.find(value); client != m_clientsByValue.end()) {
        result.match = Match::SwitchClient;
        result.client = client->second;
    }
    return result;
}

bool CHotkeyOption::IsDisconnect(std::uint16_t dongle, std::uint32_t modifiers, unsigned virtualKey) const {
    if (dongle >= kHotkeyDongles) {
        return false;
    }
    std::shared_lock lock(m_mutex);
    return m_disconnectValue[dongle] && *m_disconnectValue[dongle] == modifiers * 65536 + virtualKey;
}

std::optional<std::pair<std::uint16_t, BDAddr>> CHotkeyOption::ClientOfId(int id) const {
    if (id < kIdClient || id > kIdClientEnd) {
        return std::nullopt;
    }
    const auto dongle = static_cast<std::uint16_t>((id - kIdClient) / 4);
    std::shared_lock lock(m_mutex);
    const auto value = m_clientValueById.find(id);
    if (value == m_clientValueById.end()) {
        return std::nullopt;
    }
    return std::make_pair(dongle, m_clientsByValue.at(value->second).addresses[dongle]);
}

