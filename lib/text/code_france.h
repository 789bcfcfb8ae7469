#pragma once

#include <array>

#include "lib/text/CNation.h"
#include "lib/text/EuLayoutTables.h"

// A client with the French (AZERTY) Windows layout: AltGr keys and the circumflex, diaeresis, grave and
// tilde dead keys.
class Code_France final : public CNation {
public:
    Code_France(std::uint32_t targetOS, std::uint32_t locale, tw::text::ITextKeyPort& keys, tw::sys::IClock& clock)
        : CNation(targetOS, locale, keys, clock, {}) {}

    bool SendASCII(std::uint16_t device, char16_t ch) override;
    bool SendUnicode(std::uint16_t device, char16_t ch) override;

    // The Latin-1 row or the euro sign; count 0 for anything else.
    static EU_UnicodeMap_ unicode_to_scancode(char32_t c);
};

extern const std::array<EU_KeyMap_, tw::text::kAsciiRows> tFranceASCIICode;
extern const std::array<EU_UnicodeMap_, tw::text::kLatin1Rows> tFranceUnicode;
