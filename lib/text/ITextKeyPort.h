#pragma once

#include <cstdint>

namespace tw::text {

// Where a converter's key taps go: the device operations' Device_FakeKey on a real program, a recorder in
// tests. A tap presses the modifiers of the flags (kFlag*), taps the usage and releases the modifiers,
// pacing its own reports.
class ITextKeyPort {
public:
    virtual ~ITextKeyPort() = default;
    virtual void FakeKey(std::uint16_t device, std::uint16_t modifiers, std::uint8_t usage) = 0;
};

}  // namespace tw::text
