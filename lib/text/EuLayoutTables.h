#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "lib/text/DefaultASCIICode.h"
#include "lib/text/TextRecords.h"

// Builders of the European layouts' tables from the keys that differ: the ASCII tables from the letter and
// digit rules and a punctuation list, the Latin-1 tables (96 rows, U+00A0-U+00FF) from their characters.
namespace tw::text {

inline constexpr std::size_t kLatin1Rows = 96;
inline constexpr char16_t kFirstLatin1 = 0xA0;
inline constexpr char16_t kEuro = 0x20AC;

struct EuPunctuation {
    char ch;
    EU_KeyMap_ row;
};

// letterUsage gives the key of a lower-case letter; capitals take Shift on it. digitsShifted: the digits
// lie on Shift, as on AZERTY.
template <std::size_t N>
constexpr std::array<EU_KeyMap_, kAsciiRows> buildEuAscii(std::uint8_t (*letterUsage)(char), bool digitsShifted,
                                                        const EuPunctuation (&punctuation)[N]) {
    std::array<EU_KeyMap_, kAsciiRows> rows{};
    for (char c = 0; c < 0x20; ++c) rows[c] = {0, 0, controlUsage(c)};
    for (char c = 'a'; c <= 'z'; ++c) {
        rows[c] = {0, 0, letterUsage(c)};
        rows[c - 'a' + 'A'] = {1, 0, letterUsage(c)};
    }
    for (char c = '0'; c <= '9'; ++c) rows[c] = {static_cast<std::uint8_t>(digitsShifted ? 1 : 0), 0, digitUsage(c)};
    for (const EuPunctuation& p : punctuation) rows[p.ch] = p.row;
    return rows;
}

struct Latin1Entry {
    char16_t ch;
    EU_UnicodeMap_ row;
};

constexpr EU_UnicodeMap_ keyRow(std::uint32_t special, std::initializer_list<std::uint16_t> codes) {
    EU_UnicodeMap_ row{special, static_cast<std::uint32_t>(codes.size()), {}};
    std::size_t i = 0;
    for (const std::uint16_t code : codes) row.codes[i++] = code;
    return row;
}

// A single key (with its shift marker, if any) for one character.
constexpr Latin1Entry single(char16_t ch, std::uint32_t special, std::initializer_list<std::uint16_t> codes) {
    return {ch, keyRow(special, codes)};
}

// A dead key, then the base letter, with Shift for the capitals (U+00C0-U+00DE).
constexpr Latin1Entry accented(char16_t ch, std::uint32_t special, std::initializer_list<std::uint16_t> deadKey,
                               std::uint16_t letter) {
    EU_UnicodeMap_ row = keyRow(special, deadKey);
    if (ch >= 0xC0 && ch <= 0xDE) row.codes[row.count++] = kShiftMarker;
    row.codes[row.count++] = letter;
    return {ch, row};
}

template <std::size_t N>
constexpr std::array<EU_UnicodeMap_, kLatin1Rows> buildLatin1(const Latin1Entry (&entries)[N]) {
    std::array<EU_UnicodeMap_, kLatin1Rows> rows{};
    for (const Latin1Entry& e : entries) rows[e.ch - kFirstLatin1] = e.row;
    return rows;
}

// The row of a Latin-1 character; count 0 for characters without one.
inline EU_UnicodeMap_ latin1Row(const std::array<EU_UnicodeMap_, kLatin1Rows>& table, char32_t c) {
    if (c < kFirstLatin1 || c > 0xFF) return {};
    return table[c - kFirstLatin1];
}

}  // namespace tw::text
