#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/disk/IDiskPort.h"
#include "sim/SimBus.h"
#include "sim/SimDisk.h"

namespace tw::sim {

// The disk port over a bus of virtual dongles: every plugged 1.x dongle shows one removable disk, at a
// path "simdisk:<dongle>#<plug generation>". The port outlives the handles it opens; the bus outlives the
// port. Safe to call from any thread.
class SimDiskPort final : public disk::IDiskPort {
public:
    explicit SimDiskPort(SimBus& bus) : m_bus(bus) {}

    // The disk of the bus's dongle `index` (made on first use), for scenarios and assertions.
    SimDisk& disk(std::size_t index);

    std::vector<std::string> removableDisks() override;
    std::unique_ptr<disk::IDisk> open(const std::string& path) override;

private:
    SimBus& m_bus;
    std::mutex m_mutex;
    std::map<std::size_t, std::unique_ptr<SimDisk>> m_disks;
};

}  // namespace tw::sim
