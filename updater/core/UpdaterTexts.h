#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "lib/base/LangLibrary.h"

namespace tw::updater {

// The updater's status lines and message boxes by number, from "Updater.lng": the English text, or on a
// Korean system the text 300 numbers further on.
class UpdaterTexts {
public:
    static constexpr std::uint32_t kKoreanOffset = 300;

    // Reads the file from the first language folder of the program that has it; false when none has.
    bool load(const std::filesystem::path& programFolder);
    void setKorean(bool korean) { m_korean = korean; }
    bool korean() const { return m_korean; }

    // The text of a number in the system's language; the English one when that is missing.
    std::string text(std::uint32_t number) const;

private:
    CLangLibrary m_library;
    bool m_korean = false;
};

// The system's language is Korean: LC_ALL, LC_MESSAGES or LANG (the first one set) names "ko".
bool systemLanguageIsKorean();

}  // namespace tw::updater
