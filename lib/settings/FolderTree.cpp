#include "lib/settings/FolderTree.h"

#include <system_error>

namespace fs = std::filesystem;

bool CopyFolderTree(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    // Iterated with error codes throughout: nothing here may throw to the caller.
    for (fs::directory_iterator it(source, error), end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const fs::path target = destination / entry.path().filename();
        const fs::file_status status = entry.symlink_status(error);
        if (error) return false;
        if (fs::is_symlink(status)) {
            fs::remove(target, error);
            fs::copy_symlink(entry.path(), target, error);
        } else if (fs::is_directory(status)) {
            fs::create_directory(target, error);
            if (error || !CopyFolderTree(entry.path(), target)) return false;
        } else {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        }
        if (error) return false;
    }
    return !error;
}

void DeleteFolderTree(const fs::path& path) {
    std::error_code ignored;
    if (!fs::is_directory(fs::symlink_status(path, ignored))) return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code error;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (fs::is_directory(it->symlink_status(ignored))) {
            DeleteFolderTree(it->path());
        } else {
            fs::remove(it->path(), ignored);
        }
    }
    fs::remove(path, ignored);
}
