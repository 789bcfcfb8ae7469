#pragma once

#include <memory>
#include <string>

#include "platform/disk/IDiskPort.h"
#include "platform/hid/SimSocketBus.h"

namespace tw::hid {

// The USB disks of a tw-dongle-sim daemon's 1.x dongles, as a disk port: what a program adds beside the
// machine's removable disks when TARNWICK_SIM names a socket. A daemon that is gone lists no disk and
// fails every transfer (-EIO).
class SimSocketDiskPort final : public disk::IDiskPort {
public:
    explicit SimSocketDiskPort(std::string socketPath);

    std::vector<std::string> removableDisks() override;
    std::unique_ptr<disk::IDisk> open(const std::string& path) override;

private:
    std::shared_ptr<SimSocketBus> m_bus;
};

}  // namespace tw::hid
