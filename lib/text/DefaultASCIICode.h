#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lib/text/TextRecords.h"

// The ASCII tables have a row for each character 0x00-0x7E; what a row holds for letters, digits and the
// control characters follows the rules below, the rest is listed per layout.
namespace tw::text {

inline constexpr std::size_t kAsciiRows = 127;

// a-z on the US key positions, usages 0x04-0x1D.
constexpr std::uint8_t usLetterUsage(char letter) { return static_cast<std::uint8_t>(0x04 + (letter - 'a')); }
// 1-9 are 0x1E-0x26, 0 is 0x27.
constexpr std::uint8_t digitUsage(char digit) {
    return digit == '0' ? 0x27 : static_cast<std::uint8_t>(0x1E + (digit - '1'));
}
// Tab and line feed have keys; carriage return and the other control characters tap usage 0.
constexpr std::uint8_t controlUsage(char control) { return control == '\t' ? 0x2B : control == '\n' ? 0x28 : 0; }

// Whether a row's tap types what the character stands for: carriage return, which types nothing visible so
// that CR LF gives one line break, counts; other characters on usage 0 have no key.
constexpr bool typesCharacter(char16_t ch, std::uint8_t usage) { return usage != 0 || ch == u'\r'; }

}  // namespace tw::text

// The US layout: Korean clients and Mac clients type ASCII with it.
extern const std::array<ASCIICode_, tw::text::kAsciiRows> tDefaultASCIICode;
