#include "platform/hid/SimHidPort.h"

namespace tw::hid {

namespace {

class SimHidDevice final : public IHidDevice {
public:
    SimHidDevice(std::shared_ptr<IVirtualHidBus> owned, IVirtualHidBus& bus, IVirtualHidBus::Handle handle,
                 std::string lockPath)
        : m_owned(std::move(owned)), m_bus(bus), m_handle(handle), m_lockPath(std::move(lockPath)) {}
    ~SimHidDevice() override { m_bus.close(m_handle); }

    int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        return m_bus.sendFeatureReport(m_handle, data, length);
    }
    int getFeatureReport(std::uint8_t* data, std::size_t length) override {
        return m_bus.getFeatureReport(m_handle, data, length);
    }
    int writeOutputReport(const std::uint8_t* data, std::size_t length) override {
        return m_bus.writeOutputReport(m_handle, data, length);
    }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        return m_bus.readInputReport(m_handle, data, length, timeoutMs);
    }
    std::string lockPath() const override { return m_lockPath; }

private:
    std::shared_ptr<IVirtualHidBus> m_owned;
    IVirtualHidBus& m_bus;
    const IVirtualHidBus::Handle m_handle;
    const std::string m_lockPath;
};

}  // namespace

SimHidPort::SimHidPort(IVirtualHidBus& bus) : m_bus(bus) {}

SimHidPort::SimHidPort(std::shared_ptr<IVirtualHidBus> bus) : m_owned(std::move(bus)), m_bus(*m_owned) {}

std::vector<HidDeviceInfo> SimHidPort::enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    return m_bus.enumerate(vendorId, productId);
}

std::unique_ptr<IHidDevice> SimHidPort::open(const std::string& path) {
    const IVirtualHidBus::Handle handle = m_bus.open(path);
    if (handle == 0) return nullptr;
    return std::make_unique<SimHidDevice>(m_owned, m_bus, handle, m_bus.lockPath(path));
}

}  // namespace tw::hid
