#pragma once

#include <filesystem>

#include "platform/disk/IDiskPort.h"

namespace tw::disk {

// Block devices whose /sys/block entry is marked removable, opened as /dev/<name> with O_DIRECT; the
// length comes from BLKGETSIZE64 and the exclusive lock is an O_EXCL re-open, which the kernel refuses
// while a file system is mounted on the disk or another program holds it exclusively.
class LinuxDiskPort final : public IDiskPort {
public:
    struct Places {
        std::filesystem::path blockClass = "/sys/block";
        std::filesystem::path devices = "/dev";
    };

    LinuxDiskPort() = default;
    explicit LinuxDiskPort(Places places) : m_places(std::move(places)) {}

    std::vector<std::string> removableDisks() override;
    std::unique_ptr<IDisk> open(const std::string& path) override;

private:
    Places m_places;
};

}  // namespace tw::disk
