#pragma once

#include <filesystem>

namespace tw::sys {

// The user's base folders for program data, configuration and cache. An empty path means the system
// could not say (no home folder); callers then fail rather than write somewhere unexpected.
class IUserFolders {
  public:
    virtual ~IUserFolders() = default;

    virtual std::filesystem::path dataHome() const = 0;
    virtual std::filesystem::path configHome() const = 0;
    virtual std::filesystem::path cacheHome() const = 0;
};

}  // namespace tw::sys
