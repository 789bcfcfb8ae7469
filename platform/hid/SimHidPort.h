#pragma once

#include <memory>

#include "platform/hid/IHidPort.h"
#include "platform/hid/IVirtualHidBus.h"

namespace tw::hid {

// The HID port over virtual HID interfaces. The bus must outlive the port and every device it opened.
class SimHidPort final : public IHidPort {
public:
    explicit SimHidPort(IVirtualHidBus& bus);
    // Keeps the bus alive itself (used for the daemon's socket).
    explicit SimHidPort(std::shared_ptr<IVirtualHidBus> bus);

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<IHidDevice> open(const std::string& path) override;

private:
    std::shared_ptr<IVirtualHidBus> m_owned;
    IVirtualHidBus& m_bus;
};

}  // namespace tw::hid
