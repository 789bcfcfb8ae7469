#pragma once

#include <cstdint>

namespace tw::sim {

// The kernel's input code of a HID keyboard usage, as a client's keyboard stack receives it; 0 for a
// usage without a key. XKB numbers keys as these codes plus 8.
unsigned inputCodeOfUsage(std::uint8_t usage);

}  // namespace tw::sim
