#pragma once

#include <cstdint>
#include <string_view>

// The names the capture field writes for a Mac virtual key code (the numbering of the Mac keyboard:
// 0 is "a", 36 "Return", 122 "F1"); codes without a name, and codes of 128 and more, are "empty".
namespace tw::mac {

inline constexpr int kMacKeyCodes = 128;

std::wstring_view macKeyName(std::uint16_t keyCode);

}  // namespace tw::mac
