#pragma once

#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/IHidPort.h"
#include "platform/hid/IVirtualHidBus.h"
#include "platform/sys/IClock.h"
#include "sim/SimDongle.h"
#include "sim/SimOptions.h"

namespace tw::sim {

// The attached virtual HID devices: dongles (each with all of its HID interfaces) and foreign devices.
// Paths look like "sim:0:2#1" (device, interface, plug generation) and change on every re-plug.
// The bus outlives every port and device handle made from it. Safe to call from any thread.
class SimBus final : public hid::IVirtualHidBus {
public:
    explicit SimBus(sys::IClock& clock);
    ~SimBus() override;

    // A new dongle, plugged in. The reference stays valid as long as the bus.
    SimDongle& addDongle(const DongleOptions& options = {});
    // A HID device that is not a dongle (any vendor and product; 0x1D54 with an unknown product also
    // serves): it takes no feature reports and never answers.
    void addForeignDevice(std::uint16_t vendorId, std::uint16_t productId, std::string product = "HID device");
    std::size_t dongleCount() const;
    SimDongle& dongle(std::size_t index);

    // The HID port over this bus, for the product code under test.
    std::unique_ptr<hid::IHidPort> hidPort();
    // Nothing outside this process reaches the bus, so its interfaces have no lock file unless a test
    // names a folder for them: then device sets of one process meet there as programs would.
    void setLockFolder(std::string folder);

    // Counts the unplugs and re-plugs of every dongle. waitPlugChange returns once the count differs from
    // `seen` or after `patience` of real time, with the count then; a dongle whose scripted re-plug time
    // has come is only noticed when it is next asked for, so a watcher asks again after each wait.
    std::uint64_t plugChanges() const;
    std::uint64_t waitPlugChange(std::uint64_t seen, std::chrono::milliseconds patience);

    // hid::IVirtualHidBus
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    Handle open(const std::string& path) override;
    void close(Handle handle) override;
    int sendFeatureReport(Handle handle, const std::uint8_t* data, std::size_t length) override;
    int getFeatureReport(Handle handle, std::uint8_t* data, std::size_t length) override;
    int writeOutputReport(Handle handle, const std::uint8_t* data, std::size_t length) override;
    int readInputReport(Handle handle, std::uint8_t* data, std::size_t length, int timeoutMs) override;
    std::string lockPath(const std::string& path) const override;

private:
    struct Foreign {
        std::uint16_t vendorId;
        std::uint16_t productId;
        std::string product;
    };
    struct Target {
        SimDongle* dongle = nullptr;
        SimDongle::LocalHandle local = 0;
        bool foreign = false;  // neither: a handle that is not open
    };
    Target target(Handle handle);

    sys::IClock& m_clock;
    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<SimDongle>> m_dongles;
    std::vector<Foreign> m_foreign;
    Handle m_nextHandle = 1;
    std::map<Handle, Target> m_handles;
    std::string m_lockFolder;
    // Apart from m_lock: a dongle reports its plug changes with its own lock held.
    mutable std::mutex m_plugLock;
    std::condition_variable m_plugChanged;
    std::uint64_t m_plugChanges = 0;
};

}  // namespace tw::sim
