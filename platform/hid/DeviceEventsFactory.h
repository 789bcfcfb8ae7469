#pragma once

#include <memory>

#include "platform/sys/IDeviceEvents.h"

namespace tw::hid {

// The device events that go with createHidPort(): the system's devices through udev, and beside them the
// virtual dongles of the daemon whose socket TARNWICK_SIM names, when it is set.
std::unique_ptr<sys::IDeviceEvents> createDeviceEvents();

}  // namespace tw::hid
