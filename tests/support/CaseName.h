#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The name of a parameterised test's case, made from its text: gtest shows it in the test's name, which
// must say what the case is and stay the same from build to build. ASCII letters and digits are kept,
// every other run of characters becomes one '_', a character beyond ASCII its code in hex ("u00e9"):
// "Control+Shift+F1" gives "Control_Shift_F1". An empty text gives "empty".
template <typename Char>
std::string caseName(std::basic_string_view<Char> text) {
    std::string name;
    for (const Char c : text) {
        const auto code = static_cast<std::make_unsigned_t<Char>>(c);
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
            name += static_cast<char>(code);
        } else if (code > 0x7F) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "u%04x", static_cast<unsigned>(code));
            name += hex;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}
inline std::string caseName(const char* text) { return caseName(std::string_view(text)); }
inline std::string caseName(const wchar_t* text) { return caseName(std::wstring_view(text)); }
