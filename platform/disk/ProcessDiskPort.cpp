#include <atomic>
#include <cstdlib>

#include "platform/disk/DiskPortSet.h"
#include "platform/disk/IDiskPort.h"
#include "platform/disk/LinuxDiskPort.h"
#include "platform/hid/SimSocketDiskPort.h"

namespace tw::disk {

namespace {

std::atomic<IDiskPort*> g_installedPort{nullptr};

// The machine's removable disks, and beside them the disks of the virtual dongle daemon whose socket
// TARNWICK_SIM names, when it is set.
IDiskPort* createMachinePort() {
    auto* ports = new DiskPortSet;
    ports->add(std::make_unique<LinuxDiskPort>());
    const char* simSocket = std::getenv("TARNWICK_SIM");
    if (simSocket && *simSocket) ports->add(std::make_unique<hid::SimSocketDiskPort>(simSocket));
    return ports;
}

}  // namespace

IDiskPort& processDiskPort() {
    if (IDiskPort* port = g_installedPort.load(std::memory_order_acquire)) return *port;
    static IDiskPort* const machinePort = createMachinePort();  // never destroyed
    return *machinePort;
}

void setProcessDiskPort(IDiskPort* port) { g_installedPort.store(port, std::memory_order_release); }

}  // namespace tw::disk
