#pragma once

#include "platform/sys/IRemovableDrives.h"

namespace tw::sys {

// Finds the drive through udev's label links (/dev/disk/by-label, names with "\xHH" escapes), keeps
// block devices whose disk is marked removable in /sys/class/block, and answers with the first mount
// point of that device in the mount table. The three places can be moved for tests.
class LinuxRemovableDrives final : public IRemovableDrives {
  public:
    struct Places {
        std::filesystem::path labelLinks = "/dev/disk/by-label";
        std::filesystem::path blockClass = "/sys/class/block";
        std::filesystem::path mountTable = "/proc/self/mounts";
    };

    LinuxRemovableDrives() = default;
    explicit LinuxRemovableDrives(Places places) : m_places(std::move(places)) {}

    std::optional<std::filesystem::path> findByLabel(std::string_view label) const override;

  private:
    bool isRemovable(const std::filesystem::path& device) const;
    std::optional<std::filesystem::path> mountPointOf(const std::filesystem::path& device) const;

    Places m_places;
};

}  // namespace tw::sys
