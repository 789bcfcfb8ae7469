#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/module/BCMMgr.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/flash/UserData.h"
#include "tests/device/SimRig.h"
#include "tests/settings/XdgFolders.h"

// One virtual dongle of the given version and layout, opened, with the flash classes on it, and folders of
// its own for what the device-function change keeps on the PC.
struct FlashRig {
    XdgFolders xdg;
    SimRig rig;
    tw::sim::SimDongle& dongle;
    CTkAccMem memory{rig.devices};
    CUserData userData{memory};
    CBCMMgr manager{rig.trans, memory};

    explicit FlashRig(tw::sim::DongleOptions options = {}) : dongle(rig.bus.addDongle(options)) {
        EXPECT_TRUE(rig.devices.OpenDevices());
        EXPECT_EQ(rig.devices.GetCount(), 1);
    }
    static tw::sim::DongleOptions options(tw::sim::InterfaceVersion version) {
        tw::sim::DongleOptions o;
        o.version = version;
        return o;
    }

    std::uint32_t userStart() const { return dongle.options().flash.userEnd - 16384; }
    std::vector<std::uint8_t> flash() const { return dongle.flash().bytes(0, tw::sim::SimFlash::kSize); }
    std::vector<std::uint8_t> eeprom() const { return dongle.eeprom().bytes(0, dongle.eeprom().size()); }

    // Flash and EEPROM commands the dongle received (2.x: w0 and w1 of each request).
    int received(std::uint16_t group, std::uint16_t command) const {
        int count = 0;
        for (const auto& report : dongle.receivedReports()) {
            if (report.size() >= 17 && reportWord(report, 0) == group && reportWord(report, 1) == command) ++count;
        }
        return count;
    }
};

// A recognisable pattern of n bytes.
inline std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// The first and last byte where two images differ; first is the size when they are equal.
inline std::pair<std::size_t, std::size_t> changedRange(const std::vector<std::uint8_t>& before,
                                                        const std::vector<std::uint8_t>& after) {
    std::size_t first = before.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}
