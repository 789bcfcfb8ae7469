#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::hid {

// One HID interface as the system enumerates it.
struct HidDeviceInfo {
    std::string path;             // opaque, unique while the interface is present
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;  // 0 where the platform cannot tell
    std::uint16_t usage = 0;
    int interfaceNumber = -1;
    std::string product;          // product string, for display only
};

// An open HID interface. Every report buffer starts with the report-ID byte, as on the wire: a 16-byte
// block behind report ID 1 is passed as 17 bytes. Results: bytes transferred (including the ID byte),
// 0 for a read that timed out, -1 for a failure. Calls on one device may come from several threads; the
// caller serialises a request with its reply where it needs to.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;

    virtual int sendFeatureReport(const std::uint8_t* data, std::size_t length) = 0;
    // data[0] holds the report ID asked for; the report is written from data[0] on.
    virtual int getFeatureReport(std::uint8_t* data, std::size_t length) = 0;
    virtual int writeOutputReport(const std::uint8_t* data, std::size_t length) = 0;
    // Waits up to timeoutMs for the next input report; never writes beyond length. A timeout of 0 takes
    // only a report that has already arrived.
    virtual int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;

    // The lock file that every program holds around each exchange with this device, since every open
    // handle of a HID device receives every input report; empty when no other program can reach it.
    virtual std::string lockPath() const = 0;
};

class IHidPort {
public:
    virtual ~IHidPort() = default;

    // vendorId or productId 0 matches any.
    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Null when the interface is gone or cannot be opened for reading and writing.
    virtual std::unique_ptr<IHidDevice> open(const std::string& path) = 0;
};

}  // namespace tw::hid
