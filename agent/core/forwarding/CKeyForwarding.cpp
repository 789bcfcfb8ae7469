#include "agent/core/forwarding/CKeyForwarding.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/forwarding/ModuleWords.h"
#include "lib/base/CLog.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/ParseKey.h"
#include "lib/keys/SpecialKeys.h"
#include "lib/settings/ConfigMgr.h"

using namespace tw::words;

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


CLog& logger() {
    return CLog::getInstance();
}

template <typename Table>
bool contains(const Table& table, unsigned value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

}  // namespace

void CKeyForwarding::Clear() {
    m_table.clear();
    m_armed = false;
    m_returnPending = false;
}

CKeyForwarding::Outcome CKeyForwarding::OnKey(KeyEvent event, std::uint32_t modifiers, const KeyTargets& targets) {
    Outcome outcome;
    if (targets.keyMapOn && applyKeyMap(event, modifiers, targets)) {
        return outcome;
    }
    if (event.scanCode == kHalfWidthScan && contains(kHalfWidthKeys, event.virtualKey)) {
        event.released = !event.released;
    }
    // Scan code 0 and the break codes (injected input) name no key of the keyboard.
    if (event.type == KeyEvent::Type::Other || !takeIntoTable(event)) {
        return outcome;
    }
    send(event, targets);
    outcome.releaseFollows = !event.released && contains(kKeysWithoutRelease, event.scanCode);
    if (event.released && m_returnPending) {
        m_returnPending = false;
        outcome.returnToPc = true;
        logger().print(__FILE__, __LINE__, "%z5[DEBUG] Post event to return to PC!\n");
    }
    return outcome;
}

// The source combination's press arms the map and is swallowed; the next event of the same key (its
// release) sends the replacement combination once.
bool CKeyForwarding::applyKeyMap(const KeyEvent& event, std::uint32_t modifiers, const KeyTargets& targets) {
    if (m_keyMap == nullptr) {
        return false;
    }
    const std::uint16_t dongle = targets.current;
    const auto key = static_cast<std::uint16_t>(event.virtualKey);
    if (!m_armed) {
        if (!m_keyMap->IsValidKey(dongle, key) || m_keyMap->GetMapMaskFrom(dongle, key) != modifiers) {
            return false;
        }
        m_armed = true;
        if (event.scanCode != kHanjaScan && event.scanCode != kHangulScan) {
            return true;
        }
    }
    if (m_keyMap->GetMapVKeyFrom(dongle, key) != key) {
        return false;
    }
    // The client lets go of the modifiers held for the source, so the replacement comes with its own. Their
    // own releases are then no news to it; the other keys held keep theirs.
    m_sender.ReleaseModifiers(dongle);
    for (std::uint16_t scan = 0; scan < 256; ++scan) {
        std::uint32_t& word = m_table.upBits[scan / 32];
        const std::uint32_t bit = 1u << (scan % 32);
        KeyEvent::Type type;
        std::uint8_t usage = 0;
        KeyEvent::Translate(static_cast<std::uint8_t>(scan), false, type, usage);
        if ((word & bit) == 0 && type == KeyEvent::Type::Modifier) {
            word |= bit;
            --m_table.downCount;
        }
    }
    m_armed = false;
    // The key-map editor stores the replacement's scan code where the source has its virtual key. That code
    // has no E0 prefix, so the replacement's key ID tells Home from the keypad's Home; the pressed key's
    // flag would make every navigation key a keypad key.
    const bool extended = CParseKey::isExtendedKeyId(m_keyMap->GetMapKeyTo(dongle, key)).value_or(event.extended);
    KeyEvent::Type type;
    std::uint8_t usage = 0;
    KeyEvent::Translate(static_cast<std::uint8_t>(m_keyMap->GetMapVKeyTo(dongle, key)), extended, type, usage);
    m_sender.Tap(dongle, m_keyMap->GetMapMaskTo(dongle, key), usage);
    return true;
}

bool CKeyForwarding::takeIntoTable(const KeyEvent& event) {
    const int word = event.scanCode / 32;
    const int bit = event.scanCode % 32;
    const std::uint32_t mask = 1u << bit;
    const bool up = (m_table.upBits[word] & mask) != 0;
    if (up == event.released) {
        return false;  // an automatic repeat, or a release of a key that is not down
    }
    if (!event.released) {
        if (event.type != KeyEvent::Type::Modifier && m_table.downCount > kMaxKeysDown) {
            CLog& log = logger();
            log.print(__FILE__, __LINE__, "%z4= [%d]>>%d, ScanCode: %d, Down: %d\n", word, bit, event.scanCode,
                      m_table.downCount);
            log.print(__FILE__, __LINE__, "%z4[INFO] Can't use above 6 key at the same time.");
            int down = 0;
            for (std::uint32_t bits : m_table.upBits) {
                log.print(__FILE__, __LINE__, "%z5 0x%04x, ", bits);
                down += std::popcount(~bits);
            }
            m_table.downCount = static_cast<std::uint16_t>(down);
            return false;
        }
        m_table.upBits[word] &= ~mask;
        ++m_table.downCount;
    } else {
        m_table.upBits[word] |= mask;
        --m_table.downCount;
    }
    logger().print(__FILE__, __LINE__, "%z5$$ Downed key count: [%d]\n", m_table.downCount);
    return true;
}

void CKeyForwarding::send(const KeyEvent& event, const KeyTargets& targets) {
    const bool functionKey = event.type == KeyEvent::Type::Key && event.usage >= kF1 && event.usage <= kF12;
    const std::uint16_t up = event.released ? kUp : 0;
    for (std::uint16_t i = 0; i < targets.dongles.count; ++i) {
        if (!targets.dongles.keyEnable[i]) {
            continue;
        }
        const std::uint16_t dongle = targets.dongles.dongles[i];
        std::uint8_t code = tw::keys::kNoSpecialKey;
        const SpcKeyGroupInfo* groups = functionKey ? m_context.config.getSpcKeyInfo(dongle) : nullptr;
        if (groups != nullptr && targets.groups[i] < kSpecialGroups) {
            code = groups[targets.groups[i]].keys[event.usage - kF1];
        }
        if (code != tw::keys::kNoSpecialKey) {
            const auto word = static_cast<std::uint16_t>(kSpecialDown | up | tw::keys::specialKeyWireCode(code));
            m_sender.Send(dongle, word);
            logger().print(__FILE__, __LINE__, "%z5Send Special Key: %04x", word);
            m_returnPending = m_returnPending || tw::keys::specialKeyReturnsToPc(code);
        } else {
            const std::uint16_t type = event.type == KeyEvent::Type::Modifier ? kModifierType : 0;
            m_sender.Send(dongle, static_cast<std::uint16_t>(kKeyDown | type | up | event.usage));
        }
    }
}
