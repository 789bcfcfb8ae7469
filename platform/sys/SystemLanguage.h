#pragma once

#include <cstdint>

namespace tw::sys {

// Language identifiers in the numbering the agent's language choice compares with.
inline constexpr std::uint16_t kLanguageJapanese = 1041;
inline constexpr std::uint16_t kLanguageKorean = 1042;
inline constexpr std::uint16_t kLanguageEnglishUs = 1033;

// The user's default language, from the locale the session gives its programs (LC_ALL, LC_MESSAGES,
// LANG in that order): Japanese and Korean by their identifiers, any other language as English.
std::uint16_t systemDefaultLanguage();

}  // namespace tw::sys
