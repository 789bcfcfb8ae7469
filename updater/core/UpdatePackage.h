#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tw::updater {

// Where the package beside the updater keeps its parts, and the environment and device list files.
struct UpdatePackage {
    std::filesystem::path folder;  // the updater's own folder

    std::filesystem::path dataFolder() const { return folder / "Data"; }
    std::filesystem::path appFolder() const { return folder / "Data" / "apps"; }
    std::filesystem::path defaultFirmware() const { return dataFolder() / "DSP-007.BIN"; }
    std::filesystem::path environmentFile() const { return folder / "Q740SFW.ENV" / "Q740SFW.INI"; }

    // The firmware file "DSP-nnn.BIN" (exactly 11 characters, case as written) with the highest number
    // in the data folder; empty when there is none.
    std::filesystem::path newestFirmware() const;
};

// The environment file's values (".COM", ".DVL", ".SFL"), and the device list it names.
struct UpdateEnvironment {
    struct Device {
        std::uint16_t vendor = 0;
        std::uint16_t product = 0;
        std::string name;
    };
    static constexpr std::size_t kMaxDevices = 512;

    std::string maker = "TOVAK";
    std::string deviceListFile;
    std::string flashText;
    std::vector<Device> devices;

    // Missing files leave the defaults.
    void read(const UpdatePackage& package);
};

// The folder of the running program.
std::filesystem::path programFolder();

}  // namespace tw::updater
