#pragma once

#include "lib/device/HIDTrans.h"
#include "lib/text/ITextKeyPort.h"

namespace tw::text {

// Taps through the device operations; a failed tap is not reported (the transfer runs to its end).
class HidTransKeyPort final : public ITextKeyPort {
public:
    explicit HidTransKeyPort(CHIDTrans& device) : m_device(device) {}
    void FakeKey(std::uint16_t device, std::uint16_t modifiers, std::uint8_t usage) override {
        m_device.Device_FakeKey(device, modifiers, usage);
    }

private:
    CHIDTrans& m_device;
};

}  // namespace tw::text
