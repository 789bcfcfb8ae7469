#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "lib/text/ITextKeyPort.h"
#include "lib/text/TextRecords.h"
#include "lib/text/TextSettings.h"
#include "platform/sys/IClock.h"

// The input language a converter believes the client to be in.
enum TransLang : std::uint32_t { TransLang_Unknown = 0, TransLang_English = 1, TransLang_Korean = 2 };

// Turns text into the key taps that type it on a client of one keyboard layout, one UTF-16 code unit at a
// time; one subclass per layout. A converter lives for one transfer: its only state is the language it
// believes the client to be in, which starts unknown, so the guess never outlives the transfer.
//
// Threads: used by its transfer's thread only.
class CNation {
public:
    // The PASTE Locale values that select a layout.
    static constexpr std::uint32_t kLocaleKorean = 1;
    static constexpr std::uint32_t kLocaleFrench = 2;
    static constexpr std::uint32_t kLocaleGerman = 3;
    static constexpr std::uint32_t kTargetMac = 1;
    static constexpr int kLanguageSwitchPauseMs = 100;

    // Taps go to `keys`; the pause after a language switch is taken on `clock`.
    CNation(std::uint32_t targetOS, std::uint32_t locale, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock,
            tw::text::TextKeyStroke langSwitch);
    virtual ~CNation() = default;
    CNation(const CNation&) = delete;
    CNation& operator=(const CNation&) = delete;

    // The converter for the settings' Target_OS and Locale; none for a Locale that names no layout.
    static std::unique_ptr<CNation> Create(const tw::text::TextSettings& settings, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock);

    // Type one character. True when the layout had keys for it; false when it typed nothing or a stand-in.
    virtual bool SendASCII(std::uint16_t device, char16_t ch);
    virtual bool SendUnicode(std::uint16_t device, char16_t ch);

    // SendASCII below 0x80, else SendUnicode.
    bool SendChar(std::uint16_t device, char16_t ch);
    // Brings the client to the wanted input language. The first language-bearing character of a transfer
    // only records it: the client is taken to be in the right language when a transfer starts.
    void CheckLanguage(std::uint16_t device, TransLang wanted);
    // Types codes[start..], a shift marker sending the code after it with Shift.
    void SendCode(std::uint16_t device, std::span<const std::uint16_t> codes, std::size_t start);
    void SendSpecial(std::uint16_t device, const EU_KeyMap_& row);
    void SendSpecial(std::uint16_t device, const EU_UnicodeMap_& row);

    std::uint32_t targetOS() const { return m_targetOS; }
    std::uint32_t locale() const { return m_locale; }
    TransLang language() const { return m_transLang; }

protected:
    // The character's row of the US table (nothing for DEL, which has none).
    bool SendDefaultASCII(std::uint16_t device, char16_t ch);
    // A European ASCII row, or a Latin-1 record (nothing for count 0). A character whose key is a dead key
    // is followed by a space, so that it stands alone as written instead of accenting the next letter.
    bool SendRow(std::uint16_t device, char16_t ch, const EU_KeyMap_& row, bool deadKey);
    bool SendRecord(std::uint16_t device, const EU_UnicodeMap_& record, bool deadKey);

private:
    void tap(std::uint16_t device, std::uint16_t modifiers, std::uint16_t usage);

    const std::uint32_t m_targetOS;
    const std::uint32_t m_locale;
    tw::text::ITextKeyPort& m_keys;
    tw::sys::IClock& m_clock;
    const tw::text::TextKeyStroke m_langSwitch;
    TransLang m_transLang = TransLang_Unknown;
};
