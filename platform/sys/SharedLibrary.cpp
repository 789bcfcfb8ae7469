#include "platform/sys/SharedLibrary.h"

#include <dlfcn.h>

namespace tw::sys {

SharedLibrary::~SharedLibrary() {
    unload();
}

bool SharedLibrary::load(const std::filesystem::path& file) {
    unload();
    // RTLD_LOCAL: two plug-ins may export the same names without one binding to the other's.
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = ::dlerror();
        m_error = reason != nullptr ? reason : "cannot load " + file.string();
        return false;
    }
    m_error.clear();
    return true;
}

void SharedLibrary::unload() {
    if (m_handle != nullptr) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return m_handle != nullptr ? ::dlsym(m_handle, name) : nullptr;
}

}  // namespace tw::sys
