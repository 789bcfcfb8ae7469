#include "lib/settings/AppFolders.h"

#include <system_error>

#include "platform/sys/SystemServices.h"

namespace {

const char* g_folderName = kAppFolderName;

bool AppFolderUnder(const std::filesystem::path& base, std::filesystem::path& out) {
    if (base.empty()) return false;
    out = base / g_folderName;
    return true;
}

}  // namespace

void SetAppFolderName(const char* name) {
    g_folderName = name;
}

bool GetProgramFolder(std::filesystem::path& out) {
    return AppFolderUnder(tw::sys::userFolders().dataHome(), out);
}

bool GetConfigFolder(std::filesystem::path& out) {
    return AppFolderUnder(tw::sys::userFolders().configHome(), out);
}

bool GetTempFolder(std::filesystem::path& out) {
    return AppFolderUnder(tw::sys::userFolders().cacheHome(), out);
}

bool EnsureProgramFolders() {
    std::filesystem::path folder;
    if (GetProgramFolder(folder)) EnsureFolder(folder);
    if (GetConfigFolder(folder)) EnsureFolder(folder);
    return true;
}

bool EnsureFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::create_directories(path, error) && !error;
}
