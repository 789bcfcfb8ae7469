#pragma once

#include "platform/hid/IHidPort.h"

namespace tw::hid {

// Real HID interfaces through hidapi's hidraw backend. Paths are the hidraw device nodes; the usage page
// comes from the interface's report descriptor. Reports on numbered interfaces start with their ID, so the
// buffers pass through as they are.
class HidapiPort final : public IHidPort {
public:
    HidapiPort();
    HidapiPort(const HidapiPort&) = delete;
    HidapiPort& operator=(const HidapiPort&) = delete;

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<IHidDevice> open(const std::string& path) override;

private:
    class Device;
    bool m_initialised = false;
};

}  // namespace tw::hid
