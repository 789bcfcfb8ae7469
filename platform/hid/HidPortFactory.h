#pragma once

#include <memory>

#include "platform/hid/IHidPort.h"

namespace tw::hid {

// The one place that chooses the HID adapters of a program: real interfaces through hidapi, and beside
// them the virtual dongles of the daemon whose socket TARNWICK_SIM names, when it is set.
std::unique_ptr<IHidPort> createHidPort();

}  // namespace tw::hid
