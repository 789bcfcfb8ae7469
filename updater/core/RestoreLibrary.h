#pragma once

#include <filesystem>
#include <string>

#include "restore/ITWRestore.h"

namespace tw::updater {

// The restore library the updater carries the user's data across an update with: "Lib/libTWRestore.so"
// beside the program, its export CreateTWRestore bound by name.
class RestoreLibrary {
public:
    RestoreLibrary() = default;
    ~RestoreLibrary();
    RestoreLibrary(const RestoreLibrary&) = delete;
    RestoreLibrary& operator=(const RestoreLibrary&) = delete;

    enum class LoadResult { Loaded, NoLibrary, NoObject };
    // NoLibrary: the file is missing or cannot be loaded; NoObject: it lacks the export, or the export
    // made no object. Either way no object is kept.
    LoadResult load(const std::filesystem::path& programFolder);

    // Null without a loaded object.
    ITWRestore* object() const { return m_pObject; }

private:
    void* m_hLibrary = nullptr;
    ITWRestore* m_pObject = nullptr;
};

// A text setting of the restore object (one of its getters), as UTF-8 of at most maxBytes bytes.
std::string restoreText(ITWRestore& restore, void (ITWRestore::*getter)(char16_t*), std::size_t maxBytes);

}  // namespace tw::updater
