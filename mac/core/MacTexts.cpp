#include "mac/core/MacTexts.h"

#include "lib/base/LangLibrary.h"

namespace tw::mac {

std::string_view languageOfLang(std::uint32_t lang) {
    return lang == 1 ? kJapanese : kEnglish;
}

std::string textFileName(std::string_view language) {
    return "TarnwickMac." + std::string(language) + ".lng";
}

std::string text(const CLangLibrary& texts, std::string_view name) {
    std::string found = texts.getText(name);
    return found.empty() ? std::string(name) : found;
}

}  // namespace tw::mac
