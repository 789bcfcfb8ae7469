#include "updater/core/RestoreLibrary.h"

#include <dlfcn.h>

#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"

namespace tw::updater {

RestoreLibrary::~RestoreLibrary() {
    if (m_hLibrary) dlclose(m_hLibrary);
}

RestoreLibrary::LoadResult RestoreLibrary::load(const std::filesystem::path& programFolder) {
    const std::string path = (programFolder / kTWRestoreLibraryPath).string();
    // Never unmapped: the library's device set and settings are singletons that live until the process ends.
    m_hLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_hLibrary) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z3[NOTE] %s\n", dlerror());
        return LoadResult::NoLibrary;
    }
    const auto create = reinterpret_cast<CreateTWRestoreFunction>(dlsym(m_hLibrary, kCreateTWRestoreName));
    m_pObject = create ? create() : nullptr;
    return m_pObject ? LoadResult::Loaded : LoadResult::NoObject;
}

std::string restoreText(ITWRestore& restore, void (ITWRestore::*getter)(char16_t*), std::size_t maxBytes) {
    char16_t buffer[ITWRestore::kNameUnits + 1] = {};
    (restore.*getter)(buffer);
    buffer[ITWRestore::kNameUnits] = 0;
    std::string text = Utf8FromUtf16(buffer);
    // Never end inside a character.
    while (text.size() > maxBytes) {
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    }
    return text;
}

}  // namespace tw::updater
