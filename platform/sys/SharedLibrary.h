#pragma once

#include <filesystem>
#include <string>

namespace tw::sys {

// A shared library loaded at run time and the addresses of its exports, looked up by name: how the agent
// takes in its hook library. Unloaded when the object goes (which runs the library's own clean-up).
class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // A bare file name is looked for where the system looks for libraries; a path is taken as it stands.
    // False, with the system's reason in error(), when it cannot be loaded.
    bool load(const std::filesystem::path& file);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

    // The export's address, null when the library has none of that name.
    void* symbol(const char* name) const;
    const std::string& error() const { return m_error; }

  private:
    void* m_handle = nullptr;
    std::string m_error;
};

}  // namespace tw::sys
