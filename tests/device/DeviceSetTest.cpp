// The device set against a bus of virtual dongles and other HID devices.
#include <gtest/gtest.h>

#include <string>

#include "tests/device/SimRig.h"

using namespace tw::dev;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

std::string infoOf(CTWDevice& devices, std::uint16_t index) {
    char info[kInfoTextSize] = {};
    return devices.GetDeviceInfo(index, info) ? info : "(failed)";
}

TEST(DeviceSet, NoDongleOpensEmptyAndRefusesEveryIndex) {
    SimRig rig;
    rig.bus.addForeignDevice(0x046D, 0xC52B);
    ASSERT_TRUE(rig.devices.OpenDevices());
    EXPECT_EQ(rig.devices.GetCount(), 0);
    EXPECT_FALSE(rig.devices.BCMReset(0, 0));
    EXPECT_EQ(rig.devices.GetError(), kErrBadIndex);
}

TEST(DeviceSet, RecognisesEveryVersionAndSkipsOtherDevices) {
    SimRig rig;
    rig.bus.addForeignDevice(kVendorId, 0xB003);  // our vendor, unknown product
    rig.add(InterfaceVersion::V10);
    rig.bus.addForeignDevice(0x046D, 0xC52B);
    rig.add(InterfaceVersion::V21);
    rig.add(InterfaceVersion::V14);
    rig.add(InterfaceVersion::V20);
    ASSERT_TRUE(rig.devices.OpenDevices());
    ASSERT_EQ(rig.devices.GetCount(), 4);
    EXPECT_EQ(infoOf(rig.devices, 0), "- Tarnwick Interface Ver 1.0 -");
    EXPECT_EQ(infoOf(rig.devices, 1), "- Tarnwick Interface Ver 2.1 -");
    EXPECT_EQ(infoOf(rig.devices, 2), "- Tarnwick Interface Ver 1.4 -");
    EXPECT_EQ(infoOf(rig.devices, 3), "- Tarnwick Interface Ver 2.0 -");
    EXPECT_EQ(rig.devices.GetDevicePath(1).rfind("sim:", 0), 0u);

    EXPECT_FALSE(rig.devices.BCMReset(4, 0));
    EXPECT_EQ(rig.devices.GetError(), kErrBadIndex);
    BDAddr addr{};
    EXPECT_FALSE(rig.devices.BCMGetCnntAddr(0, addr));
    EXPECT_EQ(rig.devices.GetError(), kErrNotSupported) << "a 1.x dongle has no address operations";
}

TEST(DeviceSet, CopiesTheDeviceErrorAndKeepsItAfterSuccess) {
    SimRig rig;
    tw::sim::SimDongle& dongle = rig.add(InterfaceVersion::V21);
    ASSERT_TRUE(rig.devices.OpenDevices());
    dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB02, 0x8000});
    std::uint8_t sector[kSectorSize];
    EXPECT_FALSE(rig.devices.SFMReadSect(0, 5, sector));
    EXPECT_EQ(rig.devices.GetError(), kErrTimeout);
    EXPECT_TRUE(rig.devices.SFMReadSect(0, 5, sector));
    EXPECT_EQ(rig.devices.GetError(), kErrTimeout) << "success leaves the error alone";
}

TEST(DeviceSet, ReopeningStartsAfreshAndSeesPlugChanges) {
    SimRig rig;
    tw::sim::SimDongle& first = rig.add(InterfaceVersion::V20);
    rig.add(InterfaceVersion::V21);
    ASSERT_TRUE(rig.devices.OpenDevices());
    EXPECT_EQ(rig.devices.GetCount(), 2);
    first.unplug();
    ASSERT_TRUE(rig.devices.OpenDevices());
    ASSERT_EQ(rig.devices.GetCount(), 1);
    EXPECT_EQ(infoOf(rig.devices, 0), "- Tarnwick Interface Ver 2.1 -");
    rig.devices.CloseDevices();
    EXPECT_EQ(rig.devices.GetCount(), 0);
}

// Lists every interface of the wrapped port twice, as hidapi does for an interface with two top-level
// collections.
class TwiceListingPort final : public tw::hid::IHidPort {
public:
    explicit TwiceListingPort(tw::hid::IHidPort& port) : m_port(port) {}
    std::vector<tw::hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        std::vector<tw::hid::HidDeviceInfo> twice;
        for (const auto& info : m_port.enumerate(vendorId, productId)) {
            twice.push_back(info);
            twice.push_back(info);
        }
        return twice;
    }
    std::unique_ptr<tw::hid::IHidDevice> open(const std::string& path) override { return m_port.open(path); }

private:
    tw::hid::IHidPort& m_port;
};

TEST(DeviceSet, AnInterfaceListedTwiceIsOneDongle) {
    SimRig rig;
    rig.add(InterfaceVersion::V21);
    rig.add(InterfaceVersion::V14);
    TwiceListingPort twice(*rig.port);
    rig.devices.SetHidPort(&twice);
    ASSERT_TRUE(rig.devices.OpenDevices());
    EXPECT_EQ(rig.devices.GetCount(), 2);
    EXPECT_NE(rig.devices.GetDevicePath(0), rig.devices.GetDevicePath(1));
    rig.devices.CloseDevices();
    rig.devices.SetHidPort(rig.port.get());
}

TEST(DeviceSet, HoldsAtMostThirtyTwoDongles) {
    SimRig rig;
    for (int i = 0; i < CTWDevice::kMaxDevices + 1; ++i) rig.add(InterfaceVersion::V21);
    ASSERT_TRUE(rig.devices.OpenDevices());
    EXPECT_EQ(rig.devices.GetCount(), CTWDevice::kMaxDevices);
    BTState state;
    EXPECT_TRUE(rig.devices.BCMGetStatus(CTWDevice::kMaxDevices - 1, state));
}

TEST(DeviceSet, SerialFlashAccessGoesToTheFirstDongle) {
    SimRig rig;
    tw::sim::SimDongle& first = rig.add(InterfaceVersion::V21);
    tw::sim::SimDongle& second = rig.add(InterfaceVersion::V21);
    EXPECT_FALSE(rig.devices.SFOpen()) << "nothing is open yet";
    EXPECT_EQ(rig.devices.GetError(), kErrBadIndex);
    ASSERT_TRUE(rig.devices.OpenDevices());
    ASSERT_TRUE(rig.devices.SFOpen());
    EXPECT_TRUE(first.flashAccessOpen());
    EXPECT_FALSE(second.flashAccessOpen());
}

}  // namespace
