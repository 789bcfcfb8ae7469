#include "platform/hid/HidapiPort.h"

#include <hidapi/hidapi.h>

#include "platform/sys/NamedLock.h"

namespace tw::hid {

namespace {

// hidapi hands out its strings as wide text (UTF-32 here); ours are UTF-8, whatever the locale.
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// One open hidraw node. hidapi keeps one error text per device, so calls on a device must not overlap;
// the device library serialises them (the device set's per-dongle lock).
class HidapiPort::Device final : public IHidDevice {
public:
    Device(hid_device* device, const std::string& path)
        : m_device(device), m_lockPath(sys::NamedLock::runtimePath("tarnwick-dongle-" + path)) {}
    ~Device() override { hid_close(m_device); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        return hid_send_feature_report(m_device, data, length);
    }
    int getFeatureReport(std::uint8_t* data, std::size_t length) override {
        return hid_get_feature_report(m_device, data, length);
    }
    int writeOutputReport(const std::uint8_t* data, std::size_t length) override {
        return hid_write(m_device, data, length);
    }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        return hid_read_timeout(m_device, data, length, timeoutMs);
    }
    std::string lockPath() const override { return m_lockPath; }

private:
    hid_device* const m_device;
    const std::string m_lockPath;
};

// hidapi's state is process-wide, so one port going away must not end it for another: no hid_exit.
HidapiPort::HidapiPort() : m_initialised(hid_init() == 0) {}

std::vector<HidDeviceInfo> HidapiPort::enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    std::vector<HidDeviceInfo> found;
    if (!m_initialised) return found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* d = list; d; d = d->next) {
        HidDeviceInfo info;
        info.path = d->path ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.usagePage = d->usage_page;
        info.usage = d->usage;
        info.interfaceNumber = d->interface_number;
        info.product = narrow(d->product_string);
        found.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<IHidDevice> HidapiPort::open(const std::string& path) {
    if (!m_initialised) return nullptr;
    hid_device* device = hid_open_path(path.c_str());
    if (!device) return nullptr;
    return std::make_unique<Device>(device, path);
}

}  // namespace tw::hid
