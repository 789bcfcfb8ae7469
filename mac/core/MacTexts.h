#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CLangLibrary;

namespace tw::mac {

// TarnwickMac's two languages: "jp" and "en", chosen through the configuration's Lang (1 Japanese, any
// other value English).
inline constexpr std::string_view kJapanese = "jp";
inline constexpr std::string_view kEnglish = "en";
std::string_view languageOfLang(std::uint32_t lang);
// The text file of a language: "TarnwickMac.<code>.lng", in the program's language folders.
std::string textFileName(std::string_view language);

// The text of an IDS_ name; the name itself when the texts lack it, so a gap shows instead of a blank.
std::string text(const CLangLibrary& texts, std::string_view name);

}  // namespace tw::mac
