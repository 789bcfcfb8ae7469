#pragma once

#include <memory>
#include <vector>

#include "platform/disk/IDiskPort.h"

namespace tw::disk {

// Several disk ports seen as one: their disks listed one port after the other, a path opened by the first
// port that can open it (the ports' paths do not overlap: /dev nodes, "simdisk:" paths).
class DiskPortSet final : public IDiskPort {
public:
    void add(std::unique_ptr<IDiskPort> port) { m_ports.push_back(std::move(port)); }

    std::vector<std::string> removableDisks() override;
    std::unique_ptr<IDisk> open(const std::string& path) override;

private:
    std::vector<std::unique_ptr<IDiskPort>> m_ports;
};

}  // namespace tw::disk
