#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tw::updater::sample {

// A module configuration image as the dongle's maker ships it: the Bluetooth block (ROMHEAD, 512 bytes)
// and the EEPROM contents behind it, whose name field holds "Z" placeholders and whose address field is
// zero. `function` (1 to 4) varies the contents.
struct ModuleImageLayout {
    std::uint32_t contentSize = 0x400;
    std::uint32_t bdAddrAt = 0x10;
    std::uint32_t bdAddrLength = 6;
    std::uint32_t nameAt = 0x30;
    std::uint32_t nameLength = 16;
    std::uint32_t placeholder = 16;  // "Z" characters at the name field's start
};
std::vector<std::uint8_t> moduleImage(int function, const ModuleImageLayout& layout = {});

// The file names of the four module images, device functions 1 to 4: "BCM-001_C.BIN", "_A", "_K", "_M".
std::string moduleImageName(int function);

// Writes an update package into `folder`: firmware, application tree with its file list and the module
// images, environment and device list. The restore library and its settings are copied in by the build.
void writeSamplePackage(const std::filesystem::path& folder);

}  // namespace tw::updater::sample
