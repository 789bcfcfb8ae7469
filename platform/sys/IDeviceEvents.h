#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tw::sys {

// A device that came or went: a HID interface (the dongles) or a block device (volumes).
struct DeviceEvent {
    enum class Action { Arrival, Removal };
    enum class Kind { Interface, Volume };

    Action action = Action::Arrival;
    Kind kind = Kind::Interface;
    // Interface: the path a HID port opens it by (/dev/hidrawN, or a virtual dongle's path). Volume: its
    // device node.
    std::string path;
    // Interface: the USB identity of the device the interface belongs to.
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Volume: the device number a file on it reports as its st_dev.
    std::uint64_t deviceNumber = 0;
};

// Tells a listener about devices coming and going, from a thread of its own.
//
// Threads: start() and stop() belong to one controlling thread. The listener runs on the watcher's
// thread, one event at a time, until stop() returns; it must not call stop().
class IDeviceEvents {
  public:
    using Listener = std::function<void(const DeviceEvent&)>;

    virtual ~IDeviceEvents() = default;

    // False when the system cannot tell about devices (nothing is then watched).
    virtual bool start(Listener listener) = 0;
    virtual void stop() = 0;
};

}  // namespace tw::sys
