#include "platform/sys/XdgUserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tw::sys {

namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

// Relative values are to be ignored, as the base-directory rules ask.
std::filesystem::path BaseFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / underHome;
}

}  // namespace

std::filesystem::path XdgUserFolders::dataHome() const {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path XdgUserFolders::configHome() const {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path XdgUserFolders::cacheHome() const {
    return BaseFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace tw::sys
