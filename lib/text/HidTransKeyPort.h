#pragma once

#include "lib/device/HIDTrans.h"
#include "lib/text/ITextKeyPort.h"

namespace tw::text {

// Taps through the device operations. A failed tap does not stop the transfer (it runs to its end); the
// first failure is kept for a caller that wants to tell.
class HidTransKeyPort final : public ITextKeyPort {
public:
    explicit HidTransKeyPort(CHIDTrans& device) : m_device(device) {}
    void FakeKey(std::uint16_t device, std::uint16_t modifiers, std::uint8_t usage) override {
        const std::int32_t r = m_device.TapKey(device, modifiers, usage);
        if (m_firstFailure == 0) m_firstFailure = r;
    }
    // The result of the first tap that failed, or 0.
    std::int32_t firstFailure() const { return m_firstFailure; }

private:
    CHIDTrans& m_device;
    std::int32_t m_firstFailure = 0;
};

}  // namespace tw::text
