// Raw serial-flash access for updates on every interface version: 2.x through its HID commands, 1.0
// through the USB disk's command window, 1.4 through the disk's mailbox, against the virtual dongle and
// its disks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lib/device/TWDevV10.h"
#include "lib/device/TWDevV14.h"
#include "lib/device/TWDevV20.h"
#include "sim/SimDiskPort.h"
#include "tests/device/SimRig.h"
#include "tests/settings/TempFolder.h"

using namespace tw::dev;
using tw::sim::InterfaceVersion;
using tw::sim::SimDisk;

namespace {

// The rig with the bus's disks as the process's disk port.
struct DiskRig {
    SimRig rig;
    tw::sim::SimDiskPort disks{rig.bus};
    DiskRig() { tw::disk::setProcessDiskPort(&disks); }
    ~DiskRig() { tw::disk::setProcessDiskPort(nullptr); }
};

std::vector<std::pair<bool, std::uint64_t>> transfers(const SimDisk& disk) {
    std::vector<std::pair<bool, std::uint64_t>> list;
    for (const auto& access : disk.accesses()) list.emplace_back(access.write, access.sector);
    return list;
}

std::vector<std::uint8_t> pattern(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(kSectorSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + 3 * i);
    return bytes;
}

constexpr bool W = true;
constexpr bool R = false;

TEST(CommandWindow, OpensOnTheDiskThatVanishesAndReturnsAsTheWindow) {
    DiskRig r;
    r.rig.add(InterfaceVersion::V10);
    auto device = r.rig.bind<CTWDevV10>(r.rig.bus.dongle(0));
    ASSERT_TRUE(device);
    const auto start = r.rig.clock.now();
    ASSERT_TRUE(device->SFOpen());
    EXPECT_EQ(r.rig.bus.dongle(0).diskMedia(), tw::sim::SimDongle::DiskMedia::CommandWindow);
    EXPECT_GE(r.rig.elapsedSince(start).count(), 110) << "one vanishing pass and one return pass";
}

TEST(CommandWindow, SectorNumbersCarryTheCommands) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V10);
    auto device = r.rig.bind<CTWDevV10>(dongle);
    ASSERT_TRUE(device && device->SFOpen());
    SimDisk& disk = dongle.disk();
    disk.clearAccesses();

    std::uint8_t sector[kSectorSize];
    const auto data = pattern(9);
    std::uint8_t id[3] = {};
    std::uint8_t status = 0xEE;
    EXPECT_TRUE(device->SFReadSect(0x1234, sector));
    EXPECT_TRUE(device->SFEraseSect(0x12345));  // only the low 16 bits travel
    EXPECT_TRUE(device->SFSetClkDiv(0x0102));
    EXPECT_TRUE(device->SFEraseSect(7));
    EXPECT_TRUE(device->SFProgSect(7, std::span<const std::uint8_t, kSectorSize>(data.data(), kSectorSize)));
    EXPECT_TRUE(device->SFGetID(id, sizeof id));
    EXPECT_TRUE(device->SFGetStatus(status));
    EXPECT_TRUE(device->SFEraseChip());
    const std::vector<std::pair<bool, std::uint64_t>> expected = {
        {R, 0x21234}, {W, 0x32345}, {W, 0x50002}, {W, 0x30007}, {W, 0x20007}, {R, 0x40002}, {R, 0x40001}, {W, 0x40000}};
    EXPECT_EQ(transfers(disk), expected);
    EXPECT_EQ(disk.lastClockDivider(), 0x02);
    EXPECT_EQ(std::vector<std::uint8_t>(id, id + 3), std::vector<std::uint8_t>(dongle.options().flashId, dongle.options().flashId + 3));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dongle.flash().bytes(0, kSectorSize), std::vector<std::uint8_t>(kSectorSize, 0xFF)) << "chip erased";
}

TEST(CommandWindow, ProgramAndReadBackThroughTheDeviceSet) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V10);
    ASSERT_TRUE(r.rig.devices.OpenDevices());
    ASSERT_TRUE(r.rig.devices.SFOpen());
    const auto data = pattern(77);
    ASSERT_TRUE(r.rig.devices.SFEraseSect(0x100));
    ASSERT_TRUE(r.rig.devices.SFProgSect(0x100, std::span<const std::uint8_t, kSectorSize>(data.data(), kSectorSize)));
    std::uint8_t back[kSectorSize];
    ASSERT_TRUE(r.rig.devices.SFReadSect(0x100, back));
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + kSectorSize), data);
    EXPECT_EQ(dongle.flash().bytes(0x100 * kSectorSize, kSectorSize), data);
    r.rig.devices.SFClose();
    EXPECT_FALSE(r.rig.devices.SFReadSect(0x100, back));
    EXPECT_EQ(r.rig.devices.GetError(), kErrNoHandle);
}

TEST(CommandWindow, DiskThatNeverVanishesIsGivenBackAfterTwentyPasses) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V10);
    dongle.disk().setFaults({.stayPresent = true});
    auto device = r.rig.bind<CTWDevV10>(dongle);
    ASSERT_TRUE(device);
    const auto start = r.rig.clock.now();
    EXPECT_FALSE(device->SFOpen());
    EXPECT_EQ(device->GetError(), kErrNoDisk);
    EXPECT_GE(r.rig.elapsedSince(start).count(), 20 * 100);
    EXPECT_LT(r.rig.elapsedSince(start).count(), 21 * 100);
    EXPECT_EQ(dongle.diskMedia(), tw::sim::SimDongle::DiskMedia::Volume) << "media switched on again";
    const auto last = dongle.receivedReports().back();
    EXPECT_EQ(reportWord(last, 2), 3);
    EXPECT_EQ(reportWord(last, 3), 0x8011);
}

TEST(CommandWindow, MissingHandlesAndDisks) {
    DiskRig r;
    CTWDevV10 unbound(r.rig.clock);
    EXPECT_FALSE(unbound.SFOpen());
    EXPECT_EQ(unbound.GetError(), kErrNoHandle);

    r.rig.add(InterfaceVersion::V20);  // a 2.x dongle shows no disk
    r.rig.add(InterfaceVersion::V10);
    auto device = r.rig.bind<CTWDevV10>(r.rig.bus.dongle(1));
    ASSERT_TRUE(device);
    std::uint8_t sector[kSectorSize];
    EXPECT_FALSE(device->SFReadSect(0, sector)) << "no disk before SFOpen";
    EXPECT_EQ(device->GetError(), kErrNoHandle);
    r.rig.bus.dongle(1).unplug();
    EXPECT_FALSE(device->SFOpen());
    EXPECT_EQ(device->GetError(), kErrNoDisk);
}

TEST(DiskTransfers, RefusedAndShortTransfersGiveTheirCodes) {
    struct Case {
        SimDisk::Faults faults;
        std::uint32_t readError;
        std::uint32_t writeError;
    };
    const Case cases[] = {{{.refuseWrites = true}, 0, kErrDiskAccess}, {{.shortTransfers = true}, kErrDisk, kErrDisk}};
    for (InterfaceVersion version : {InterfaceVersion::V10, InterfaceVersion::V14}) {
        for (const Case& c : cases) {
            DiskRig r;
            tw::sim::SimDongle& dongle = r.rig.add(version);
            ASSERT_TRUE(r.rig.devices.OpenDevices());
            ASSERT_TRUE(r.rig.devices.SFOpen());
            dongle.disk().setFaults(c.faults);
            std::uint8_t sector[kSectorSize] = {};
            EXPECT_FALSE(r.rig.devices.SFProgSect(3, sector));
            EXPECT_EQ(r.rig.devices.GetError(), c.writeError);
            if (c.readError != 0) {
                EXPECT_FALSE(r.rig.devices.SFGetStatus(sector[0]));
                EXPECT_EQ(r.rig.devices.GetError(), c.readError);
            }
            EXPECT_EQ(dongle.flash().bytes(3 * kSectorSize, 1)[0], 0xFF) << "nothing programmed";
        }
    }
}

TEST(Mailbox, FindsTheMarkedDiskAndProgramsInThreeBlocks) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V14);
    auto device = r.rig.bind<CTWDevV14>(dongle);
    ASSERT_TRUE(device && device->SFOpen());
    SimDisk& disk = dongle.disk();
    disk.clearAccesses();
    const auto data = pattern(21);
    // Sector 7 is still erased from the factory; erasing its block would take the table of contents along.
    ASSERT_TRUE(device->SFProgSect(7, std::span<const std::uint8_t, kSectorSize>(data.data(), kSectorSize)));
    const auto accesses = disk.accesses();
    ASSERT_EQ(accesses.size(), 3u);
    struct Expected {
        std::uint64_t sector;
        std::uint16_t command, argument;
        std::size_t dataFrom;  // kSectorSize: no data
    };
    const Expected expected[] = {{16, 0, 0, 0}, {17, 1, 0, 256}, {16, 2, 7, kSectorSize}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& block = accesses[i].block;
        EXPECT_TRUE(accesses[i].write);
        EXPECT_EQ(accesses[i].sector, expected[i].sector);
        EXPECT_EQ(getWord(block.data(), 16), expected[i].command);
        EXPECT_EQ(getWord(block.data(), 17), expected[i].argument);
        if (expected[i].dataFrom < kSectorSize) {
            EXPECT_TRUE(std::equal(block.begin() + 128, block.begin() + 384, data.begin() + expected[i].dataFrom));
        }
    }
    EXPECT_EQ(dongle.flash().bytes(7 * kSectorSize, kSectorSize), data);

    std::uint8_t back[kSectorSize];
    ASSERT_TRUE(device->SFReadSect(7, back));
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + kSectorSize), data);
    std::uint8_t id[3] = {};
    std::uint8_t status = 0xEE;
    EXPECT_TRUE(device->SFGetID(id, sizeof id));
    EXPECT_EQ(id[0], dongle.options().flashId[0]);
    EXPECT_TRUE(device->SFGetStatus(status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(device->SFSetClkDiv(0x0304));
    EXPECT_EQ(disk.lastClockDivider(), 0x04);
    disk.clearAccesses();
    EXPECT_TRUE(device->SFEraseSect(0x10020));  // the argument word carries the low 16 bits
    ASSERT_EQ(disk.accesses().size(), 1u);
    EXPECT_EQ(getWord(disk.accesses()[0].block.data(), 16), 3);
    EXPECT_EQ(getWord(disk.accesses()[0].block.data(), 17), 0x0020);
}

TEST(Mailbox, DamagedTrailingMarkerFailsTheReply) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V14);
    auto device = r.rig.bind<CTWDevV14>(dongle);
    ASSERT_TRUE(device && device->SFOpen());
    dongle.disk().setFaults({.damageReplyTrailer = true});
    std::uint8_t sector[kSectorSize];
    EXPECT_FALSE(device->SFReadSect(1, sector));
    EXPECT_EQ(device->GetError(), kErrDisk);
}

TEST(Mailbox, DiskInUseIsNotTakenAndOpenFails) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V14);
    dongle.disk().setFaults({.inUse = true});
    auto device = r.rig.bind<CTWDevV14>(dongle);
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->SFOpen());
    EXPECT_EQ(device->GetError(), kErrNoHandle);
    std::uint8_t status = 0;
    EXPECT_FALSE(device->SFGetStatus(status));
    EXPECT_EQ(device->GetError(), kErrNoHandle);
}

// Two programs, each with its own device set on the same dongle: the one that opened raw access has the
// disk alone until it closes it, and the other's attempt leaves its mailbox exchanges whole.
TEST(Mailbox, OneProgramAtATimeHasTheDisk) {
    DiskRig r;
    TempFolder locks;
    r.rig.bus.setLockFolder(locks.path().string());
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V14);
    CTWDevice& first = r.rig.devices;
    CTWDevice second;
    second.SetHidPort(r.rig.port.get());
    ASSERT_TRUE(first.OpenDevices() && second.OpenDevices());
    ASSERT_EQ(second.GetCount(), 1);

    ASSERT_TRUE(first.SFOpen());
    EXPECT_FALSE(second.SFOpen());
    EXPECT_EQ(second.GetError(), kErrNoHandle);
    std::uint8_t sector[kSectorSize];
    ASSERT_TRUE(first.SFReadSect(0, sector));
    EXPECT_EQ(std::vector<std::uint8_t>(sector, sector + kSectorSize), dongle.flash().bytes(0, kSectorSize));
    first.SFClose();

    ASSERT_TRUE(second.SFOpen());
    EXPECT_FALSE(first.SFOpen());
    second.SFClose();
}

TEST(Mailbox, NoMarkedDiskIsNoDisk) {
    DiskRig r;
    r.rig.add(InterfaceVersion::V10);  // its disk carries no mailbox
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V14);
    auto device = r.rig.bind<CTWDevV14>(dongle);
    ASSERT_TRUE(device);
    dongle.unplug();
    EXPECT_FALSE(device->SFOpen());
    EXPECT_EQ(device->GetError(), kErrNoDisk);
}

TEST(HidAccess, TwoXOpensByCommandAndHasNoStatus) {
    DiskRig r;
    tw::sim::SimDongle& dongle = r.rig.add(InterfaceVersion::V21);
    ASSERT_TRUE(r.rig.devices.OpenDevices());
    ASSERT_TRUE(r.rig.devices.SFOpen());
    EXPECT_TRUE(dongle.flashAccessOpen());
    std::uint8_t status = 0;
    EXPECT_FALSE(r.rig.devices.SFGetStatus(status));
    EXPECT_EQ(r.rig.devices.GetError(), kErrNotSupported);
    dongle.clearReceivedReports();
    r.rig.devices.SFClose();
    EXPECT_TRUE(dongle.receivedReports().empty());
    const auto data = pattern(5);
    ASSERT_TRUE(r.rig.devices.SFEraseSect(40));
    ASSERT_TRUE(r.rig.devices.SFProgSect(40, std::span<const std::uint8_t, kSectorSize>(data.data(), kSectorSize)));
    std::uint8_t back[kSectorSize];
    ASSERT_TRUE(r.rig.devices.SFReadSect(40, back));
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + kSectorSize), data);
}

}  // namespace
