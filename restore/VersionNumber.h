#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number the restore compares program versions by: the decimal digits of the version text in order
// (dots and anything else skipped) as one 16-bit number, multiplied by 10 until it is at least 1000, so
// "2.3.1" is 2310 and "2.35" is 2350. None for a text without digits or whose digits make 0 (an empty
// Version, left by a restore the agent has not yet followed), which no multiplying would bring up.
std::optional<std::uint16_t> VersionNumber(std::wstring_view text);
