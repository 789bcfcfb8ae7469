#include "mac/core/MacFiles.h"

#include <cstdlib>
#include <system_error>

#include "platform/sys/SystemServices.h"

namespace tw::mac {

MacFiles MacFiles::forUser() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return {std::filesystem::path(runtime) / kFolderName};
    const std::filesystem::path cache = sys::userFolders().cacheHome();
    if (cache.empty()) return {};
    return {cache / kFolderName / "run"};
}

bool MacFiles::ensureFolder() const {
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return !error;
}

}  // namespace tw::mac
