#include "mac/core/KeyMap_Control.h"

#include <algorithm>

#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/HotkeyRules.h"
#include "mac/core/ISheetPrompts.h"

namespace {

constexpr std::uint16_t kDevice = 0;
constexpr int kKeyIndexes = 256;
constexpr std::uint16_t kWin = CParseKey::kWin;

}  // namespace

const std::array<KeyMap_Control::FixedStroke, 6>& KeyMap_Control::FixedStrokes() {
    static const std::array<FixedStroke, 6> strokes{{
        {L"Win+Space", 0x20, 49, kWin},
        {L"Win+a", 0x61, 0, kWin},
        {L"Win+c", 0x63, 8, kWin},
        {L"Win+s", 0x73, 1, kWin},
        {L"Win+v", 0x76, 9, kWin},
        {L"Win+z", 0x7A, 6, kWin},
    }};
    return strokes;
}

std::vector<KeyMap_Control::Client> KeyMap_Control::Load() {
    m_keyMap.Load(kDevice);
    std::vector<Client> clients;
    for (int slot = 1; slot <= kClientSlots; ++slot) {
        std::wstring alias = m_config.GetConfigValueSZ(kDevice, configKey(HOTKEY_Alias1, slot - 1));
        if (!alias.empty()) clients.push_back({std::move(alias), slot});
    }
    SelectClient(clients.empty() ? 1 : clients.front().slot);
    return clients;
}

void KeyMap_Control::SelectClient(int slot) {
    m_group = std::clamp(slot, 1, kClientSlots) - 1;
    m_keyMap.ActiveKeymapGrp(static_cast<std::uint16_t>(m_group));
    ListRows();
}

void KeyMap_Control::ListRows() {
    m_rows.clear();
    for (int key = 0; key < kKeyIndexes; ++key) {
        const auto index = static_cast<std::uint16_t>(key);
        if (!m_keyMap.IsValidKey(kDevice, index)) continue;
        m_rows.push_back({CParseKey::keyToText(m_keyMap.GetMapKeyFrom(kDevice, index),
                                               m_keyMap.GetMapMaskFrom(kDevice, index)),
                          CParseKey::keyToText(m_keyMap.GetMapKeyTo(kDevice, index),
                                               m_keyMap.GetMapMaskTo(kDevice, index)),
                          m_keyMap.GetMapVKeyFrom(kDevice, index)});
    }
}

std::optional<KeyMap_Control::Stroke> KeyMap_Control::StrokeOf(const Side& side) const {
    if (side.fixed) {
        const FixedStroke& fixed = FixedStrokes().at(static_cast<std::size_t>(*side.fixed));
        return Stroke{fixed.keyId, fixed.macKey, fixed.mask};
    }
    std::wstring key = side.captured;
    std::uint32_t mask = 0;
    CParseKey::parseModifiers(key, mask);
    std::uint16_t keyId = 0;
    CParseKey::parseKey(key, keyId);
    return Stroke{keyId, side.macKey, static_cast<std::uint16_t>(mask)};
}

KeyMap_Control::AddOutcome KeyMap_Control::OnAdd(const Side& source, const Side& replacement) {
    for (const Side* side : {&source, &replacement}) {
        if (!side->fixed && side->captured.empty()) {
            m_prompts.alert("IDS_NOT_CORRECT_INPUT");
            return AddOutcome::Refused;
        }
    }
    for (const Side* side : {&source, &replacement}) {
        if (!side->fixed && tw::mac::modifiersOnly(side->captured)) {
            m_prompts.alert("IDS_NOT_CORRECT_INPUT");
            return AddOutcome::RefusedClear;
        }
    }
    const Stroke from = *StrokeOf(source);
    const Stroke to = *StrokeOf(replacement);
    const auto existing = std::find_if(m_rows.begin(), m_rows.end(),
                                       [&](const HotKeyManager& row) { return row.keyIndex == from.macKey; });
    if (existing != m_rows.end()) {
        if (!m_prompts.ask("IDS_KEYMAP_OVERWRITE")) return AddOutcome::Kept;
        m_keyMap.RemoveMapInfo(kDevice, from.macKey);
    }
    m_keyMap.SetKeyMapInfo(kDevice, static_cast<std::uint16_t>(m_group), from.macKey, 1, from.mask,
                           from.macKey, from.keyId, to.mask, to.macKey, to.keyId);
    HotKeyManager row{CParseKey::keyToText(from.keyId, from.mask), CParseKey::keyToText(to.keyId, to.mask),
                      from.macKey};
    if (existing != m_rows.end()) {
        *existing = std::move(row);
        return AddOutcome::Replaced;
    }
    m_rows.push_back(std::move(row));
    return AddOutcome::Added;
}

void KeyMap_Control::OnDelete(std::size_t row) {
    if (row >= m_rows.size()) return;
    m_keyMap.RemoveMapInfo(kDevice, m_rows[row].keyIndex);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
}

bool KeyMap_Control::OnClear() {
    if (!m_prompts.ask("Are you sure that all keymap data to be cleared?")) return false;
    m_keyMap.Clear(kDevice);
    m_keyMap.Load(kDevice);
    ListRows();
    return true;
}

std::int32_t KeyMap_Control::OnRegister() {
    const std::int32_t saved = m_keyMap.Save(kDevice);
    m_config.SetConfigValue(kDevice, SYSTEM_KeyMapNum, static_cast<std::uint32_t>(m_rows.size()));
    m_config.UpdateConfig(kDevice, true);
    // A write that failed has told the user already.
    if (saved == 0) m_prompts.alert("IDS_KEYMAP_REGISTER");
    return saved;
}
