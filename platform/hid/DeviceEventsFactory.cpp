#include "platform/hid/DeviceEventsFactory.h"

#include <cstdlib>

#include "platform/hid/SimDeviceWatch.h"
#include "platform/sys/DeviceEventSet.h"
#include "platform/sys/UdevDeviceMonitor.h"

namespace tw::hid {

std::unique_ptr<sys::IDeviceEvents> createDeviceEvents() {
    auto events = std::make_unique<sys::DeviceEventSet>();
    events->add(std::make_unique<sys::UdevDeviceMonitor>());
    const char* simSocket = std::getenv("TARNWICK_SIM");
    if (simSocket && *simSocket) events->add(std::make_unique<SimDeviceWatch>(simSocket));
    return events;
}

}  // namespace tw::hid
