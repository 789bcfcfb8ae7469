#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sys/IClock.h"
#include "sim/SimDisk.h"
#include "sim/SimEeprom.h"
#include "sim/SimFaults.h"
#include "sim/SimFlash.h"
#include "sim/SimModule.h"
#include "sim/SimOptions.h"

namespace tw::sim {

// The parts of a dongle its firmware drives.
struct SimHardware {
    sys::IClock& clock;
    const DongleOptions& options;
    SimFlash& flash;
    SimEeprom& eeprom;
    SimModule& module;
    SimFaults& faults;
    SimDisk& disk;
};

// The firmware's face on the command interface: one per interface generation. Called with the dongle's
// lock held; never waits.
class SimFirmware {
public:
    struct Reply {
        std::vector<std::uint8_t> report;  // report-ID byte first
        sys::IClock::Duration delay{};
    };
    // What a request made the dongle do besides its result.
    struct Effects {
        std::vector<Reply> replies;
        bool unplug = false;
        sys::IClock::Duration replugAfter{};  // zero: stays out
    };

    virtual ~SimFirmware() = default;

    // Results as in tw::hid::IHidDevice.
    virtual int setFeature(const std::uint8_t* data, std::size_t length, Effects& effects) = 0;
    virtual int getFeature(std::uint8_t* data, std::size_t length) = 0;
    virtual int writeOutput(const std::uint8_t* data, std::size_t length, Effects& effects) = 0;
    // Power-up or DSP reset: forgets requests in progress.
    virtual void restart() = 0;
    virtual bool flashAccessOpen() const = 0;
};

}  // namespace tw::sim
