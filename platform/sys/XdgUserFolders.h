#pragma once

#include "platform/sys/IUserFolders.h"

namespace tw::sys {

// The XDG base directories: $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_CACHE_HOME when they hold an
// absolute path, else ~/.local/share, ~/.config and ~/.cache. The environment is read at every call, so
// a test can point the folders elsewhere.
class XdgUserFolders final : public IUserFolders {
  public:
    std::filesystem::path dataHome() const override;
    std::filesystem::path configHome() const override;
    std::filesystem::path cacheHome() const override;
};

}  // namespace tw::sys
