#include "platform/hid/HidPortSet.h"

namespace tw::hid {

std::vector<HidDeviceInfo> HidPortSet::enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    std::vector<HidDeviceInfo> all;
    for (const auto& port : m_ports) {
        for (HidDeviceInfo& info : port->enumerate(vendorId, productId)) all.push_back(std::move(info));
    }
    return all;
}

std::unique_ptr<IHidDevice> HidPortSet::open(const std::string& path) {
    for (const auto& port : m_ports) {
        if (auto device = port->open(path)) return device;
    }
    return nullptr;
}

}  // namespace tw::hid
