#include "platform/disk/DiskPortSet.h"

namespace tw::disk {

std::vector<std::string> DiskPortSet::removableDisks() {
    std::vector<std::string> disks;
    for (const auto& port : m_ports) {
        for (std::string& path : port->removableDisks()) disks.push_back(std::move(path));
    }
    return disks;
}

std::unique_ptr<IDisk> DiskPortSet::open(const std::string& path) {
    for (const auto& port : m_ports) {
        if (std::unique_ptr<IDisk> disk = port->open(path)) return disk;
    }
    return nullptr;
}

}  // namespace tw::disk
