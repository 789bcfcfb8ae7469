#pragma once

#include <array>

#include "lib/text/CNation.h"
#include "lib/text/EuLayoutTables.h"

// A client with the German (QWERTZ) Windows layout: AltGr keys and the circumflex, acute and grave dead
// keys.
class Code_German final : public CNation {
public:
    Code_German(std::uint32_t targetOS, std::uint32_t locale, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock)
        : CNation(targetOS, locale, keys, clock, {}) {}

    bool SendASCII(std::uint16_t device, char16_t ch) override;
    bool SendUnicode(std::uint16_t device, char16_t ch) override;

    // The Latin-1 row or the euro sign; count 0 for anything else.
    static EU_UnicodeMap_ unicode_to_scancode(char32_t c);
};

extern const std::array<EU_KeyMap_, tw::text::kAsciiRows> tGermanASCIICode;
extern const std::array<EU_UnicodeMap_, tw::text::kLatin1Rows> tGermanUnicode;
