#include "platform/sys/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace tw::sys {

std::uint16_t systemDefaultLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string_view locale(value);
        if (locale.starts_with("ja")) {
            return kLanguageJapanese;
        }
        if (locale.starts_with("ko")) {
            return kLanguageKorean;
        }
        return kLanguageEnglishUs;
    }
    return kLanguageEnglishUs;
}

}  // namespace tw::sys
