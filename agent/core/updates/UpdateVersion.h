#pragma once

#include <string>
#include <string_view>

namespace tw::update {

// Version texts are compared in their seven-character form "a.b.c.d".
inline constexpr std::size_t kVersionTextLength = 7;

// Numbers joined by dots ("2.1.0.3"), nothing else: what a release folder is named after, so a text from
// the server that passes can name a folder and nothing outside it.
bool IsVersionText(std::string_view text);

// Appends ".0" while the text is shorter than seven characters: "2.1" becomes "2.1.0.0".
std::string PadVersionText(std::string_view text);

// Whether `offered` is newer than `current`, both version texts. Padded to seven characters, they compare
// as the numbers their digits make (2.1.0.1 is 2101 against 2100 for 2.1); a text that cannot be padded to
// exactly seven ("2.10", "2.1.0.10") compares number by number instead, where the digits would mislead.
bool IsNewerVersion(std::string_view offered, std::string_view current);

}  // namespace tw::update
