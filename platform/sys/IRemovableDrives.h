#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tw::sys {

// Removable drives by volume label: where the dongle's own disk is mounted.
class IRemovableDrives {
  public:
    virtual ~IRemovableDrives() = default;

    // The root folder of the first mounted removable drive whose label equals `label` exactly.
    virtual std::optional<std::filesystem::path> findByLabel(std::string_view label) const = 0;
};

}  // namespace tw::sys
