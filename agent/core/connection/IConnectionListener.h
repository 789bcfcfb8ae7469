#pragma once

#include <cstdint>

#include "lib/base/TWDevTypes.h"

// Who hears of the dongles' connections from the polling thread: each accepted change once, in the order
// the thread saw them. Called on the polling thread; the listener only takes note and returns.
class IConnectionListener {
  public:
    virtual ~IConnectionListener() = default;
    // The dongle's connection state changed; for 3 (connected) the connected client's address.
    virtual void OnConnectionChange(std::uint16_t dongle, std::uint32_t state, const BDAddr& address) = 0;
};
