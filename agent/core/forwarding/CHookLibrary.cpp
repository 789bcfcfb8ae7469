#include "agent/core/forwarding/CHookLibrary.h"

#include <system_error>

namespace {

// The exports the library must offer, whether the agent calls them or not.
constexpr const char* kExports[] = {
    "init",    "cleanup", "installHook",        "uninstallHook",       "setSides",
    "setZone", "setMode", "installScreenSaver", "uninstallScreenSaver"};

template <typename Function>
Function bind(const tw::sys::SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.symbol(name));
}

}  // namespace

CHookLibrary::Status CHookLibrary::Load(const std::filesystem::path& programFolder,
                                        const std::string& fileName, std::uint32_t eventThread) {
    Free();
    const std::filesystem::path name = std::filesystem::path(fileName).filename();
    std::error_code error;
    const std::filesystem::path beside = programFolder / name;
    if (name.empty() || !m_library.load(std::filesystem::exists(beside, error) ? beside : name)) {
        return Status::NotLoaded;
    }
    for (const char* exportName : kExports) {
        if (m_library.symbol(exportName) == nullptr) {
            m_library.unload();
            return Status::InvalidLibrary;
        }
    }
    const auto init = bind<std::int32_t (*)(std::uint32_t)>(m_library, "init");
    if (init(eventThread) == 0) {
        m_library.unload();
        return Status::Refused;
    }
    m_init = init;
    m_installHook = bind<std::int32_t (*)(std::uint32_t)>(m_library, "installHook");
    m_uninstallHook = bind<std::int32_t (*)()>(m_library, "uninstallHook");
    m_setMode = bind<std::int32_t (*)(std::uint32_t)>(m_library, "setMode");
    return Status::Ready;
}

void CHookLibrary::Free() {
    m_init = nullptr;
    m_installHook = nullptr;
    m_uninstallHook = nullptr;
    m_setMode = nullptr;
    m_library.unload();
}

std::int32_t CHookLibrary::installHook(std::uint32_t agentWindow) const {
    return m_installHook ? m_installHook(agentWindow) : 0;
}

std::int32_t CHookLibrary::uninstallHook() const {
    return m_uninstallHook ? m_uninstallHook() : 0;
}

std::int32_t CHookLibrary::setMode(std::uint32_t mode) const {
    return m_setMode ? m_setMode(mode) : 0;
}
