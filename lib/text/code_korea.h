#pragma once

#include <array>
#include <cstdint>

#include "lib/text/CNation.h"

// A Korean client: ASCII on the US key positions, Hangul on the 2-set (dubeolsik) layout, switching the
// client's input method between English and Korean as the text needs. The client's input method composes
// the typed jamo into syllables.
class Code_Korea final : public CNation {
public:
    Code_Korea(std::uint32_t targetOS, std::uint32_t locale, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock,
               tw::text::TextKeyStroke langSwitch)
        : CNation(targetOS, locale, keys, clock, langSwitch) {}

    bool SendASCII(std::uint16_t device, char16_t ch) override;
    // A character without a sequence types a space and a question mark.
    bool SendUnicode(std::uint16_t device, char16_t ch) override;

    // The key sequence of a syllable or a jamo; count 0 for anything else.
    static ScanCode_ unicode_to_scancode(char32_t c);
    // 1 for a conjoining initial (U+1100-U+1112), 2 a vowel (U+1161-U+1175), 3 a final (U+11A8-U+11C2), else 0.
    static int check_jamo(char32_t c);
};

// One jamo's keys: up to two codes, a shift marker included.
struct JamoKeys_ {
    std::uint8_t count = 0;
    std::uint16_t codes[2] = {};
};

extern const std::array<JamoKeys_, 19> UTF8_TRANSLATION_TABLE_INIT;
extern const std::array<JamoKeys_, 21> UTF8_TRANSLATION_TABLE_VOWEL;
extern const std::array<JamoKeys_, 28> UTF8_TRANSLATION_TABLE_FINAL;   // row 0: no final
extern const std::array<JamoKeys_, 31> UTF8_TRANSLATION_TABLE_ONLY;    // rows 1-30: U+3131-U+314E
