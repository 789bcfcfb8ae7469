#include "platform/sys/VolumeOfFile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace tw::sys {

Volume volumeOfFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    Volume volume{static_cast<std::uint64_t>(info.st_dev), {}};
    // A line of /proc/self/mountinfo: id parent major:minor root mount-point options... - type source ...
    const std::string wanted = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint;
        fields >> id >> parent >> numbers >> root >> mountPoint;
        if (numbers != wanted) {
            continue;
        }
        const std::size_t separator = line.find(" - ");
        std::istringstream tail(separator == std::string::npos ? std::string() : line.substr(separator + 3));
        std::string type, source;
        tail >> type >> source;
        volume.name = source.rfind("/dev/", 0) == 0 ? source : mountPoint;
        break;
    }
    return volume;
}

}  // namespace tw::sys
