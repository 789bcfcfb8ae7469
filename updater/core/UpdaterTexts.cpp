#include "updater/core/UpdaterTexts.h"

#include <cstdlib>
#include <string_view>

namespace tw::updater {

bool UpdaterTexts::load(const std::filesystem::path& programFolder) {
    for (const std::filesystem::path& folder : languageFolders(programFolder)) {
        if (m_library.load(folder / "Updater.lng") == 0) return true;
    }
    return false;
}

std::string UpdaterTexts::text(std::uint32_t number) const {
    if (m_korean) {
        std::string korean = m_library.getString(number + kKoreanOffset);
        if (!korean.empty()) return korean;
    }
    return m_library.getString(number);
}

bool systemLanguageIsKorean() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string_view(value).starts_with("ko");
    }
    return false;
}

}  // namespace tw::updater
