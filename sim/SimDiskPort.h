#pragma once

#include "platform/disk/IDiskPort.h"
#include "sim/SimBus.h"

namespace tw::sim {

// The disk port over a bus of virtual dongles: every plugged 1.x dongle shows one removable disk, at a path
// "simdisk:<dongle>#<plug generation>". A handle fails (-ENODEV, length 0) once its dongle was unplugged,
// as a block device node that went away. The bus outlives the port and its handles. Safe from any thread.
class SimDiskPort final : public disk::IDiskPort {
public:
    explicit SimDiskPort(SimBus& bus) : m_bus(bus) {}

    std::vector<std::string> removableDisks() override;
    std::unique_ptr<disk::IDisk> open(const std::string& path) override;

private:
    SimBus& m_bus;
};

}  // namespace tw::sim
