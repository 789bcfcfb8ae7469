#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/IHidPort.h"

namespace tw::hid {

// A set of virtual HID interfaces (the virtual dongle, in this process or behind its daemon's socket),
// seen handle by handle. SimHidPort turns it into an IHidPort. Results follow IHidDevice: bytes moved
// including the report-ID byte, 0 for a read that timed out, -1 for a failure (also for every call on a
// handle whose interface was unplugged since it was opened). Safe to call from any thread.
class IVirtualHidBus {
public:
    using Handle = std::uint64_t;

    virtual ~IVirtualHidBus() = default;

    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // 0 when the path names no present interface.
    virtual Handle open(const std::string& path) = 0;
    virtual void close(Handle handle) = 0;
    virtual int sendFeatureReport(Handle handle, const std::uint8_t* data, std::size_t length) = 0;
    virtual int getFeatureReport(Handle handle, std::uint8_t* data, std::size_t length) = 0;
    virtual int writeOutputReport(Handle handle, const std::uint8_t* data, std::size_t length) = 0;
    virtual int readInputReport(Handle handle, std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    // As IHidDevice::lockPath, for the interface at path.
    virtual std::string lockPath(const std::string& path) const = 0;
};

}  // namespace tw::hid
