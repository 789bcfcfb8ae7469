// A 1.x dongle's USB disk through the disk port: the volume, the 1.0 command window, the 1.4 mailbox.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/sys/FakeClock.h"
#include "sim/SimDiskPort.h"
#include "tests/sim/HidDriver.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
using test::HidDriver;

constexpr std::uint16_t kMarker = 0x2ABF;
constexpr char kMailboxMarker[] = "TOVAK TECHNOLOGY - SFM Data TxRx";

using Sector = std::vector<std::uint8_t>;

class SimDiskFixture : public ::testing::Test {
protected:
    SimDongle& add(InterfaceVersion version) {
        DongleOptions o;
        o.version = version;
        SimDongle& d = bus.addDongle(o);
        clock.advance(1s);
        return d;
    }
    std::unique_ptr<disk::IDisk> openDisk(std::size_t index = 0) {
        for (const auto& path : port.removableDisks())
            if (path.rfind("simdisk:" + std::to_string(index) + "#", 0) == 0) return port.open(path);
        return nullptr;
    }
    static Sector readSector(disk::IDisk& disk, std::uint64_t sector) {
        Sector out(512);
        EXPECT_EQ(disk.readAt(sector * 512, out.data(), 512), 512);
        return out;
    }
    static Sector mailboxBlock(std::uint16_t command, std::uint16_t argument, const std::uint8_t* data = nullptr) {
        Sector block(512, 0);
        std::memcpy(block.data(), kMailboxMarker, 32);
        std::memcpy(block.data() + 480, kMailboxMarker, 32);
        block[32] = command & 0xFF, block[33] = command >> 8, block[34] = argument & 0xFF, block[35] = argument >> 8;
        if (data) std::memcpy(block.data() + 128, data, 256);
        return block;
    }

    sys::FakeClock clock;
    SimBus bus{clock};
    SimDiskPort port{bus};
};

TEST_F(SimDiskFixture, OnlyOneXDonglesShowADiskHoldingTheirVolume) {
    add(InterfaceVersion::V21);
    SimDongle& d = add(InterfaceVersion::V10);
    ASSERT_EQ(port.removableDisks(), std::vector<std::string>{"simdisk:1#1"});
    EXPECT_EQ(port.open("simdisk:0#1"), nullptr);
    auto disk = port.open("simdisk:1#1");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->length(), d.options().flash.diskSize);
    const Sector boot = readSector(*disk, 0);
    EXPECT_EQ(std::string(boot.begin() + 54, boot.begin() + 62), "FAT16   ");
    EXPECT_EQ(boot[510], 0x55);
    EXPECT_EQ(boot[511], 0xAA);
    Sector odd(100);
    EXPECT_EQ(disk->readAt(10, odd.data(), odd.size()), -EINVAL) << "whole sectors only";

    // A written sector of the stored part lands in the flash.
    const Sector data(512, 0x42);
    EXPECT_EQ(disk->writeAt(300 * 512, data.data(), 512), 512);
    EXPECT_EQ(readSector(*disk, 300), data);

    d.unplug();
    EXPECT_EQ(disk->length(), 0u);
    EXPECT_EQ(disk->readAt(0, odd.data(), 512), -ENODEV);
    d.replug();
    EXPECT_EQ(port.removableDisks(), std::vector<std::string>{"simdisk:1#2"});
}

TEST_F(SimDiskFixture, OneZeroCommandWindowCarriesFlashCommandsInSectorNumbers) {
    SimDongle& d = add(InterfaceVersion::V10);
    HidDriver hid(bus);
    auto disk = openDisk();
    hid.put({kMarker, 0, 3, 0x8010});  // media off
    EXPECT_EQ(disk->length(), 0u);
    EXPECT_EQ(d.diskMedia(), SimDongle::DiskMedia::None);
    Sector block(512);
    EXPECT_EQ(disk->readAt(0, block.data(), 512), -ENOMEDIUM);
    hid.put({kMarker, 0, 3, 0x8021});  // select mode
    hid.put({kMarker, 0, 3, 0x8011});  // media on
    EXPECT_EQ(disk->length(), SimDisk::kCommandWindowLength);
    EXPECT_EQ(d.diskMedia(), SimDongle::DiskMedia::CommandWindow);
    EXPECT_TRUE(d.flashAccessOpen());

    EXPECT_EQ(readSector(*disk, 0x20000), d.flash().bytes(0, 512)) << "flash sector 0";
    EXPECT_EQ(disk->writeAt(0x32345ull * 512, block.data(), 512), 512);
    EXPECT_EQ(d.flash().bytes(0x2340 * 512, 4096), Sector(4096, 0xFF)) << "the block of flash sector 0x2345";
    const Sector data(512, 0x3C);
    EXPECT_EQ(disk->writeAt(0x22345ull * 512, data.data(), 512), 512);
    EXPECT_EQ(readSector(*disk, 0x22345), data);
    EXPECT_EQ(disk->writeAt(0x50002ull * 512, block.data(), 512), 512);
    EXPECT_EQ(d.disk().lastClockDivider(), 2);
    const Sector id = readSector(*disk, 0x40002);
    EXPECT_EQ(Sector(id.begin(), id.begin() + 3), (Sector{0xA1, 0x40, 0x16}));
    const auto log = d.disk().accesses();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().sector, 0x40002u);
    EXPECT_FALSE(log.back().write);

    hid.put({kMarker, 0, 0, 0x8000});  // a DSP reset brings the volume back
    EXPECT_EQ(disk->length(), d.options().flash.diskSize);
}

TEST_F(SimDiskFixture, OneZeroDiskThatIgnoresMediaOffStaysAVolume) {
    SimDongle& d = add(InterfaceVersion::V10);
    d.disk().setFaults({.stayPresent = true});
    HidDriver hid(bus);
    auto disk = openDisk();
    hid.put({kMarker, 0, 3, 0x8010});
    EXPECT_EQ(disk->length(), d.options().flash.diskSize);
}

TEST_F(SimDiskFixture, OneFourMailboxMovesFlashSectorsInTwoHalves) {
    SimDongle& d = add(InterfaceVersion::V14);
    HidDriver hid(bus);
    auto disk = openDisk();
    hid.put({kMarker, 0, 3, 0x8021});
    const Sector marker = readSector(*disk, 8);
    EXPECT_EQ(std::string(marker.begin(), marker.begin() + 32), kMailboxMarker);
    EXPECT_EQ(std::string(marker.begin() + 480, marker.end()), kMailboxMarker);

    Sector data(512);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    auto write = [&](std::uint64_t sector, const Sector& block) {
        EXPECT_EQ(disk->writeAt(sector * 512, block.data(), 512), 512);
    };
    write(16, mailboxBlock(3, 0));  // erase the block of flash sector 0: the disk stays as it started
    EXPECT_EQ(d.flash().bytes(0, 4096), Sector(4096, 0xFF));
    write(16, mailboxBlock(0, 0, data.data()));
    write(17, mailboxBlock(1, 0, data.data() + 256));
    write(16, mailboxBlock(2, 7));
    EXPECT_EQ(d.flash().bytes(7 * 512, 512), data);

    write(16, mailboxBlock(8, 7));
    const Sector first = readSector(*disk, 16);
    const Sector second = readSector(*disk, 17);
    EXPECT_EQ(Sector(first.begin() + 128, first.begin() + 384), Sector(data.begin(), data.begin() + 256));
    EXPECT_EQ(Sector(second.begin() + 128, second.begin() + 384), Sector(data.begin() + 256, data.end()));

    d.disk().setFaults({.damageReplyTrailer = true});
    write(16, mailboxBlock(10, 0));
    const Sector id = readSector(*disk, 16);
    EXPECT_EQ(std::string(id.begin(), id.begin() + 32), kMailboxMarker);
    EXPECT_NE(std::string(id.begin() + 480, id.end()), kMailboxMarker);
}

TEST_F(SimDiskFixture, TransferSwitchesFailAsTheSystemWould) {
    SimDongle& d = add(InterfaceVersion::V14);
    auto disk = openDisk();
    Sector block(512);
    d.disk().setFaults({.refuseWrites = true});
    EXPECT_EQ(disk->writeAt(0, block.data(), 512), -EACCES);
    d.disk().setFaults({.shortTransfers = true});
    EXPECT_EQ(disk->readAt(0, block.data(), 512), 256);
    d.disk().setFaults({.inUse = true});
    EXPECT_FALSE(disk->lockExclusive());
    d.disk().setFaults({});
    EXPECT_TRUE(disk->lockExclusive());
}

TEST_F(SimDiskFixture, OneHandleAtATimeHasTheDiskAlone) {
    SimDongle& d = add(InterfaceVersion::V14);
    auto first = openDisk();
    auto second = openDisk();
    ASSERT_TRUE(first->lockExclusive());
    EXPECT_TRUE(first->lockExclusive()) << "already its own";
    EXPECT_FALSE(second->lockExclusive());
    Sector block(512);
    EXPECT_EQ(second->readAt(0, block.data(), 512), 512) << "shared use goes on, as on the system's disk";
    first.reset();
    EXPECT_TRUE(second->lockExclusive()) << "given back when its holder closes";
    d.unplug();
    d.replug();
    EXPECT_TRUE(openDisk()->lockExclusive()) << "a restarted dongle holds no claim";
}

}  // namespace
}  // namespace tw::sim
