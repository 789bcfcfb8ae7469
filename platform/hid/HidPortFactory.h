#pragma once

#include <memory>
#include <string>

#include "platform/hid/IHidPort.h"

namespace tw::hid {

// The one place that chooses the HID adapters of a program: real interfaces through hidapi, and beside
// them the virtual dongles of the daemon whose socket TARNWICK_SIM names, when it is set.
std::unique_ptr<IHidPort> createHidPort();

// The socket TARNWICK_SIM names when no daemon answers on it (a missing path, a file, a daemon that is
// gone), so that a program can say so instead of finding no dongle; empty when it is unset or answers.
std::string unansweredSimSocket();

}  // namespace tw::hid
