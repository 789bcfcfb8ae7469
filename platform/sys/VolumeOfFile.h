#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tw::sys {

// The volume a file lives on: its device number (what the file reports as st_dev, and what a block
// device's events carry) and a name for the user (the mounted device, else the mount point).
struct Volume {
    std::uint64_t deviceNumber = 0;
    std::string name;
};

// Device number 0 when the file cannot be looked at. The name comes from the process's mount table.
Volume volumeOfFile(const std::filesystem::path& file);

}  // namespace tw::sys
