#pragma once

#include <memory>
#include <vector>

#include "platform/hid/IHidPort.h"

namespace tw::hid {

// Several ports seen as one: their interfaces listed one port after the other, a path opened by the first
// port that can open it (the ports' paths do not overlap: hidraw nodes, "sim:" paths).
class HidPortSet final : public IHidPort {
public:
    void add(std::unique_ptr<IHidPort> port) { m_ports.push_back(std::move(port)); }

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<IHidDevice> open(const std::string& path) override;

private:
    std::vector<std::unique_ptr<IHidPort>> m_ports;
};

}  // namespace tw::hid
