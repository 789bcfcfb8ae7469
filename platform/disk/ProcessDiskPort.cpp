#include <atomic>

#include "platform/disk/IDiskPort.h"
#include "platform/disk/LinuxDiskPort.h"

namespace tw::disk {

namespace {

std::atomic<IDiskPort*> g_installedPort{nullptr};

}  // namespace

IDiskPort& processDiskPort() {
    if (IDiskPort* port = g_installedPort.load(std::memory_order_acquire)) return *port;
    static LinuxDiskPort* const machinePort = new LinuxDiskPort;  // never destroyed
    return *machinePort;
}

void setProcessDiskPort(IDiskPort* port) { g_installedPort.store(port, std::memory_order_release); }

}  // namespace tw::disk
