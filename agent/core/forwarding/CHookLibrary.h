#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/sys/SharedLibrary.h"

// The hook library (pykehook) as the agent takes it in: loaded by file name, bound by its nine exports,
// and made the desktop's hook owner with `init`. Unloading it removes every hook it installed.
//
// Threads: loaded and unloaded on the UI thread while no forwarding session runs; called by the
// forwarding session's thread in between.
class CHookLibrary {
  public:
    enum class Status { Ready, NotLoaded, InvalidLibrary, Refused };

    // Where the file is looked for: beside the program first, then where the system keeps libraries.
    // Only the name part of `fileName` counts.
    Status Load(const std::filesystem::path& programFolder, const std::string& fileName,
                std::uint32_t eventThread);
    void Free();
    bool IsReady() const { return m_init != nullptr; }
    // The system's reason when the file could not be loaded.
    const std::string& LoadError() const { return m_library.error(); }

    // The exports the agent calls; without a library they do nothing and return 0.
    std::int32_t installHook(std::uint32_t agentWindow) const;
    std::int32_t uninstallHook() const;
    std::int32_t setMode(std::uint32_t mode) const;

  private:
    tw::sys::SharedLibrary m_library;
    std::int32_t (*m_init)(std::uint32_t) = nullptr;
    std::int32_t (*m_installHook)(std::uint32_t) = nullptr;
    std::int32_t (*m_uninstallHook)() = nullptr;
    std::int32_t (*m_setMode)(std::uint32_t) = nullptr;
};
