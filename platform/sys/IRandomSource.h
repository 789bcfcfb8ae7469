#pragma once

#include <cstdint>
#include <span>

namespace tw::sys {

// Unpredictable bytes: what a fresh identity (a Bluetooth address, a serial number) is drawn from, so that
// two dongles set up in the same second never get the same one.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;

    virtual void fill(std::span<std::uint8_t> bytes) = 0;
};

// The system's random source (getrandom), made on first use and never destroyed.
IRandomSource& systemRandom();

}  // namespace tw::sys
