#pragma once

#include <atomic>

#include "lib/device/HIDTrans.h"
#include "lib/text/ITextKeyPort.h"

namespace tw::text {

// Taps through the device operations. A failed tap does not stop the transfer (it runs to its end); the
// first failure is kept for a caller that wants to tell. Transfers on several threads may share one port.
class HidTransKeyPort final : public ITextKeyPort {
public:
    explicit HidTransKeyPort(CHIDTrans& device) : m_device(device) {}
    void FakeKey(std::uint16_t device, std::uint16_t modifiers, std::uint8_t usage) override {
        std::int32_t none = 0;
        m_firstFailure.compare_exchange_strong(none, m_device.TapKey(device, modifiers, usage));
    }
    // The result of the first tap that failed, or 0.
    std::int32_t firstFailure() const { return m_firstFailure.load(); }

private:
    CHIDTrans& m_device;
    std::atomic<std::int32_t> m_firstFailure{0};
};

}  // namespace tw::text
