#include "lib/text/CNation.h"

#include <chrono>

#include "lib/text/DefaultASCIICode.h"
#include "lib/text/code_EU_mac.h"
#include "lib/text/code_france.h"
#include "lib/text/code_german.h"
#include "lib/text/code_korea.h"

using tw::text::kFlagAlt;
using tw::text::kFlagAltGr;
using tw::text::kFlagShift;
using tw::text::kShiftMarker;

CNation::CNation(std::uint32_t targetOS, std::uint32_t locale, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock,
                 tw::text::TextKeyStroke langSwitch)
    : m_targetOS(targetOS), m_locale(locale), m_keys(keys), m_clock(clock), m_langSwitch(langSwitch) {}

std::unique_ptr<CNation> CNation::Create(const tw::text::TextSettings& settings, tw::text::ITextKeyPort& keys,
                                         tw::sys::IClock& clock) {
    const std::uint32_t locale = settings.locale;
    if (locale <= kLocaleKorean) {
        return std::make_unique<Code_Korea>(settings.targetOS, locale, keys, clock, settings.langSwitch);
    }
    if (locale != kLocaleFrench && locale != kLocaleGerman) return nullptr;
    if (settings.targetOS == kTargetMac) return std::make_unique<Code_EU_MAC>(kTargetMac, locale, keys, clock);
    if (locale == kLocaleFrench) return std::make_unique<Code_France>(settings.targetOS, locale, keys, clock);
    return std::make_unique<Code_German>(settings.targetOS, locale, keys, clock);
}

bool CNation::SendASCII(std::uint16_t, char16_t) { return false; }

bool CNation::SendUnicode(std::uint16_t, char16_t) { return false; }

bool CNation::SendChar(std::uint16_t device, char16_t ch) {
    return ch < 0x80 ? SendASCII(device, ch) : SendUnicode(device, ch);
}

void CNation::CheckLanguage(std::uint16_t device, TransLang wanted) {
    if (m_transLang == TransLang_Unknown) {
        m_transLang = wanted;
        return;
    }
    if (m_transLang == wanted) return;
    m_keys.FakeKey(device, m_langSwitch.modifiers, m_langSwitch.usage);
    m_clock.sleepFor(std::chrono::milliseconds(kLanguageSwitchPauseMs));
    m_transLang = wanted;
}

void CNation::SendCode(std::uint16_t device, std::span<const std::uint16_t> codes, std::size_t start) {
    for (std::size_t i = start; i < codes.size(); ++i) {
        if (codes[i] != kShiftMarker) {
            tap(device, 0, codes[i]);
        } else if (++i < codes.size()) {
            tap(device, kFlagShift, codes[i]);
        }
    }
}

void CNation::SendSpecial(std::uint16_t device, const EU_KeyMap_& row) {
    const std::uint16_t flags = (row.shift == 1 ? kFlagShift : 0) | (row.altgr == 1 ? kFlagAltGr : 0);
    tap(device, flags, row.usage);
}

void CNation::SendSpecial(std::uint16_t device, const EU_UnicodeMap_& row) {
    const std::span<const std::uint16_t> codes(row.codes, row.count);
    if (codes.empty()) return;
    std::size_t next = 1;
    if (m_targetOS != kTargetMac) {
        tap(device, kFlagAltGr, codes[0]);
    } else if (codes[0] == kShiftMarker && codes.size() > 1) {
        tap(device, kFlagAlt | kFlagShift, codes[1]);
        next = 2;
    } else {
        tap(device, kFlagAlt, codes[0]);
    }
    SendCode(device, codes, next);
}

void CNation::tap(std::uint16_t device, std::uint16_t modifiers, std::uint16_t usage) {
    m_keys.FakeKey(device, modifiers, static_cast<std::uint8_t>(usage));
}

bool CNation::SendDefaultASCII(std::uint16_t device, char16_t ch) {
    if (ch >= tDefaultASCIICode.size()) return false;
    const ASCIICode_& row = tDefaultASCIICode[ch];
    tap(device, row.shift == 1 ? kFlagShift : 0, row.usage);
    return tw::text::typesCharacter(ch, row.usage);
}

bool CNation::SendRow(std::uint16_t device, char16_t ch, const EU_KeyMap_& row, bool deadKey) {
    SendSpecial(device, row);
    if (deadKey) tap(device, 0, tw::text::kUsageSpace);
    return tw::text::typesCharacter(ch, row.usage);
}

bool CNation::SendRecord(std::uint16_t device, const EU_UnicodeMap_& record, bool deadKey) {
    if (record.count == 0) return false;
    if (record.special == 1) {
        SendSpecial(device, record);
    } else {
        SendCode(device, {record.codes, record.count}, 0);
    }
    if (deadKey) tap(device, 0, tw::text::kUsageSpace);
    return true;
}
