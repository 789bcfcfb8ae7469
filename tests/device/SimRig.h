#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevBlock.h"
#include "lib/device/TWDevice.h"
#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"

namespace tw::sim {
// Test output names an interface version by its number.
inline void PrintTo(InterfaceVersion version, std::ostream* os) { *os << versionName(version); }
}  // namespace tw::sim

// A virtual dongle bus on virtual time, with a device set and its operations on it. The process clock is
// the rig's fake clock while the rig lives.
struct SimRig {
    tw::sys::FakeClock clock;
    tw::sim::SimBus bus{clock};
    std::unique_ptr<tw::hid::IHidPort> port = bus.hidPort();
    CTWDevice devices;
    CHIDTrans trans{devices};

    SimRig() {
        tw::sys::setProcessClock(&clock);
        devices.SetHidPort(port.get());
    }
    ~SimRig() {
        devices.CloseDevices();
        tw::sys::setProcessClock(nullptr);
    }

    tw::sim::SimDongle& add(tw::sim::InterfaceVersion version) {
        tw::sim::DongleOptions options;
        options.version = version;
        return bus.addDongle(options);
    }

    // The dongle's command interface bound to a fresh interface object of class T, or null; the reports of
    // the recognition are cleared from the dongle's record.
    template <typename T>
    std::unique_ptr<T> bind(tw::sim::SimDongle& dongle) {
        for (const auto& info : port->enumerate(0, 0)) {
            auto handle = port->open(info.path);
            auto device = std::make_unique<T>(clock);
            if (handle && device->IsHIDHandle(handle)) {
                dongle.clearReceivedReports();
                return device;
            }
        }
        return nullptr;
    }

    std::chrono::milliseconds elapsedSince(tw::sys::IClock::TimePoint start) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start);
    }
};

// Word i of a received report (the report-ID byte skipped).
inline std::uint16_t reportWord(const std::vector<std::uint8_t>& report, std::size_t i) {
    return tw::dev::getWord(report.data() + 1, i);
}

// The module command words of every 2.x BCMTxCommand request the dongle received, one list per request.
inline std::vector<std::vector<std::uint16_t>> moduleCommands(const tw::sim::SimDongle& dongle) {
    std::vector<std::vector<std::uint16_t>> commands;
    for (const auto& report : dongle.receivedReports()) {
        if (report.size() < 17 || reportWord(report, 0) != 0xEB01 || reportWord(report, 1) != 0x0000) continue;
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < reportWord(report, 3); ++i) words.push_back(reportWord(report, 4 + i));
        commands.push_back(words);
    }
    return commands;
}
