#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/settings/TempFolder.h"

// Points HOME and the XDG base folders into a fresh temporary folder for one test and puts the old
// values back afterwards.
class XdgFolders {
  public:
    XdgFolders() {
        Set("HOME", m_root.path() / "home");
        Set("XDG_DATA_HOME", m_root.path() / "data");
        Set("XDG_CONFIG_HOME", m_root.path() / "config");
        Set("XDG_CACHE_HOME", m_root.path() / "cache");
    }
    ~XdgFolders() {
        for (auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    XdgFolders(const XdgFolders&) = delete;
    XdgFolders& operator=(const XdgFolders&) = delete;

    const std::filesystem::path& root() const { return m_root.path(); }

    void Set(const std::string& name, const std::filesystem::path& value) {
        Remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    void Remember(const std::string& name) {
        for (const auto& saved : m_saved) {
            if (saved.first == name) return;
        }
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    TempFolder m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
