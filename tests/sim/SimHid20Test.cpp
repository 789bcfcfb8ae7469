// The 2.x HID face of the virtual dongle, driven with raw reports through the HID port.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "tests/sim/HidDriver.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
using test::HidDriver;

class Sim20 : public ::testing::Test {
protected:
    DongleOptions options(InterfaceVersion v = InterfaceVersion::V21) {
        DongleOptions o;
        o.version = v;
        return o;
    }
    SimDongle& dongle(const DongleOptions& o) {
        SimDongle& d = bus.addDongle(o);
        clock.advance(1s);  // past the module's start
        return d;
    }
    sys::FakeClock clock;
    SimBus bus{clock};
};

TEST_F(Sim20, ListsEveryInterfaceOfEachDongleWithItsIdentity) {
    bus.addDongle(options(InterfaceVersion::V10));
    bus.addDongle(options(InterfaceVersion::V14));
    bus.addDongle(options(InterfaceVersion::V20));
    bus.addDongle(options(InterfaceVersion::V21));
    bus.addForeignDevice(0x046A, 0x0011, "keyboard");
    bus.addForeignDevice(kVendorId, 0xB003, "unknown product");
    auto port = bus.hidPort();

    const auto all = port->enumerate(0, 0);
    ASSERT_EQ(all.size(), 4u * 3 + 2);
    const std::uint16_t products[] = {kProduct1x, kProduct1x, kProduct2x, kProduct2x};
    for (int d = 0; d < 4; ++d) {
        for (int i = 0; i < 3; ++i) {
            const auto& info = all[d * 3 + i];
            EXPECT_EQ(info.vendorId, kVendorId);
            EXPECT_EQ(info.productId, products[d]);
            EXPECT_EQ(info.usagePage == kDongleUsagePage, i == 2) << info.path;
        }
    }
    EXPECT_EQ(port->enumerate(kVendorId, kProduct2x).size(), 6u);
    EXPECT_EQ(port->enumerate(kVendorId, 0xB003).size(), 1u);
    EXPECT_EQ(port->enumerate(0x046A, 0).size(), 1u);
    EXPECT_EQ(port->open("sim:9:2#1"), nullptr);
    EXPECT_EQ(port->open("/dev/hidraw0"), nullptr);
}

TEST_F(Sim20, SignatureNamesTheInterfaceVersion) {
    const struct {
        InterfaceVersion version;
        const char* signature;
    } cases[] = {{InterfaceVersion::V20, "TW V 2.0"}, {InterfaceVersion::V21, "TW V 2.1"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dongle(options(cases[i].version));
        HidDriver hid(bus, i);
        ASSERT_EQ(hid.send({0xEB00, 0x8000}), 17);
        const auto reply = hid.read();
        ASSERT_EQ(reply.result, 17);
        EXPECT_EQ(reply.id, 1);
        EXPECT_EQ(reply.word(0), 0xEB00);
        EXPECT_EQ(reply.word(1), 0x8000);
        EXPECT_EQ(reply.word(3), 8);
        EXPECT_EQ(std::string(reply.block.begin() + 8, reply.block.begin() + 16), cases[i].signature);
    }
}

TEST_F(Sim20, OtherInterfacesTakeNoFeatureReportAndNeverAnswer) {
    dongle(options());
    bus.addForeignDevice(kVendorId, 0xB003);
    auto port = bus.hidPort();
    for (const auto& info : port->enumerate(0, 0)) {
        if (info.usagePage == kDongleUsagePage) continue;
        auto device = port->open(info.path);
        ASSERT_NE(device, nullptr) << info.path;
        std::uint8_t report[17] = {1, 0x00, 0xEB, 0x00, 0x80};  // the signature request
        EXPECT_EQ(device->sendFeatureReport(report, sizeof report), -1) << info.path;
        const auto before = clock.now();
        EXPECT_EQ(device->readInputReport(report, sizeof report, 3000), 0);
        EXPECT_EQ(clock.now() - before, 3s);
    }
}

TEST_F(Sim20, AReadWithNoReplyComingAdvancesTheClockByItsTimeout) {
    dongle(options());
    HidDriver hid(bus);
    const auto start = clock.now();
    EXPECT_EQ(hid.read(3000).result, 0);
    EXPECT_EQ(clock.now() - start, 3s);
}

TEST_F(Sim20, ADelayedReplyArrivesAtItsVirtualTime) {
    SimDongle& d = dongle(options());
    d.faults().add(FaultKind::Delay, {0xEB00, 0x8000}, 5000);
    HidDriver hid(bus);
    const auto start = clock.now();
    hid.send({0xEB00, 0x8000});
    EXPECT_EQ(hid.read(3000).result, 0);  // the host gives up after 3 s ...
    EXPECT_EQ(clock.now() - start, 3s);
    EXPECT_EQ(hid.read(3000).word(0), 0xEB00);  // ... and the late reply is still there to be read
    EXPECT_EQ(clock.now() - start, 5s);
}

TEST_F(Sim20, RefusesReportsWhoseLengthDoesNotMatchTheirId) {
    dongle(options());
    HidDriver hid(bus);
    std::uint8_t report[49] = {1};
    EXPECT_EQ(hid.device().sendFeatureReport(report, 33), -1);  // ID 1 carries 16 bytes
    report[0] = 7;
    EXPECT_EQ(hid.device().sendFeatureReport(report, 17), -1);
    report[0] = 0;
    EXPECT_EQ(hid.device().sendFeatureReport(report, 49), -1);
    std::uint8_t block[65] = {0};
    EXPECT_EQ(hid.device().getFeatureReport(block, sizeof block), -1);  // 2.x has no feature reports to fetch
}

TEST_F(Sim20, PolledCommandRepliesNotDoneUntilItCompletes) {
    SimDongle& d = dongle(options());
    d.module().addClient({1, 2, 3, 4, 5, 6}, "", true);
    d.module().clientConnects({1, 2, 3, 4, 5, 6});
    d.faults().add(FaultKind::Busy, {0xEB01, 0x0000}, 3);
    HidDriver hid(bus);
    int requests = 0;
    const auto reply = hid.polled({0xEB01, 0x0000, 0, 1, 0x2404}, &requests);
    EXPECT_EQ(requests, 4);
    EXPECT_NE(reply.word(2), 0);
    EXPECT_EQ(reply.word(3), 0);
    // Carried out once, not once per poll.
    EXPECT_EQ(d.module().client({1, 2, 3, 4, 5, 6})->log().size(), 1u);
}

TEST_F(Sim20, PolledCommandFailuresReportW3Ffff) {
    SimDongle& d = dongle(options());
    HidDriver hid(bus);
    d.faults().add(FaultKind::DeviceFailed, {0xEB01, 0x0000});
    EXPECT_EQ(hid.polled({0xEB01, 0x0000, 0, 1, 0x2000}).word(3), 0xFFFF);
    // More words than the block holds.
    EXPECT_EQ(hid.polled({0xEB01, 0x0000, 0, 13, 0x2000}).word(3), 0xFFFF);
    // The module refuses words while held in reset.
    hid.send({0xEB01, 0x7FFF, 0, 1, 0});
    hid.read();
    EXPECT_EQ(hid.polled({0xEB01, 0x0000, 0, 1, 0x2000}).word(3), 0xFFFF);
}

TEST_F(Sim20, StatusRecordFollowsTheModulesResetAndStart) {
    SimDongle& d = dongle(options());
    HidDriver hid(bus);
    auto status = [&] {
        hid.send({0xEB01, 0xFFFF});
        const auto reply = hid.read();
        EXPECT_EQ(reply.id, 2);
        EXPECT_EQ(reply.word(3), 16);
        return reply.word(4);
    };
    EXPECT_EQ(status(), 0x8002);
    hid.send({0xEB01, 0x7FFF, 0, 1, 0});
    EXPECT_EQ(hid.read().word(1), 0x7FFF);
    EXPECT_TRUE(d.module().heldInReset());
    EXPECT_EQ(status(), 0);
    hid.send({0xEB01, 0x7FFF, 0, 1, 1});
    hid.read();
    EXPECT_EQ(status(), 0);  // starting
    clock.advance(std::chrono::milliseconds(d.options().moduleStartMs));
    EXPECT_EQ(status(), 0x8002);

    const struct {
        SimModule::StartFailure failure;
        std::uint16_t word;
    } failures[] = {{SimModule::StartFailure::Bit11, 0x4800},
                    {SimModule::StartFailure::Bit10, 0x0400},
                    {SimModule::StartFailure::Silent, 0}};
    for (const auto& f : failures) {
        d.module().scriptStartFailure(f.failure);
        EXPECT_EQ(status(), f.word);
    }
}

TEST_F(Sim20, FlashSectorsReadBareAndProgramInTwoStepsWithNorSemantics) {
    SimDongle& d = dongle(options());
    HidDriver hid(bus);
    auto readSector = [&](std::uint32_t sector) {
        hid.send({0xEB02, 0x8000, 0, 2, static_cast<std::uint16_t>(sector >> 16), static_cast<std::uint16_t>(sector)});
        return hid.read(30000);
    };
    auto program = [&](std::uint32_t sector, const std::vector<std::uint8_t>& data) {
        hid.send({0xEB02, 0x0000, 0, 2, static_cast<std::uint16_t>(sector >> 16), static_cast<std::uint16_t>(sector)});
        EXPECT_EQ(hid.read().word(1), 0x0000);
        hid.sendBlock(data);
        const auto reply = hid.read(30000);
        EXPECT_EQ(reply.id, 1);
        EXPECT_EQ(reply.word(0), 0xEB02);
        EXPECT_EQ(reply.word(1), 0x0000);
    };

    const auto toc = readSector(0);
    ASSERT_EQ(toc.id, 6);
    ASSERT_EQ(toc.block.size(), 512u);
    EXPECT_EQ(std::string(toc.block.begin(), toc.block.begin() + 16), "TVK SERIAL FLASH");

    hid.send({0xEB02, 0x0002, 0, 2, 0, 17});  // erases the 4 KiB block of sector 17: sectors 16-23
    EXPECT_EQ(hid.read(30000).word(1), 0x0002);
    EXPECT_EQ(d.flash().bytes(16 * 512, 4096), std::vector<std::uint8_t>(4096, 0xFF));

    program(17, std::vector<std::uint8_t>(512, 0xF0));
    program(17, std::vector<std::uint8_t>(512, 0x3C));  // without an erase: the bits only clear
    EXPECT_EQ(readSector(17).block, std::vector<std::uint8_t>(512, 0x30));
}

TEST_F(Sim20, EepromTakesPagesOnlyWhileEnabledAndTheModuleIsHeldInReset) {
    DongleOptions relaxed = options();
    relaxed.eepromWritableWhileRunning = true;
    const struct {
        bool relaxed;
        bool holdReset;
        bool written;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SimDongle& d = dongle(cases[i].relaxed ? relaxed : options());
        HidDriver hid(bus, i);
        hid.send({0xEB04, 0x8000, 0x0087});
        EXPECT_EQ(hid.read().block.size(), 16u) << "disabled: no page data";
        hid.send({0xEB04, 0x7000, 1});
        hid.read();
        if (cases[i].holdReset) {
            hid.send({0xEB01, 0x7FFF, 0, 1, 0});
            hid.read();
        }
        hid.send({0xEB04, 0x0000, 0x0087});
        hid.read();
        hid.sendBlock(std::vector<std::uint8_t>(64, 0xA5));
        const auto ack = hid.read();
        EXPECT_EQ(ack.word(0), 0xEB04);
        EXPECT_EQ(ack.word(1), 0x0000);
        hid.send({0xEB04, 0x8000, 0x0087});
        const auto page = hid.read();
        ASSERT_EQ(page.id, 3);
        EXPECT_EQ(page.block == std::vector<std::uint8_t>(64, 0xA5), cases[i].written) << i;
        EXPECT_EQ(d.eeprom().bytes(0x80, 64) == page.block, true);
    }
}

TEST_F(Sim20, GeneralFlashAndAccessCommands) {
    SimDongle& d = dongle(options());
    HidDriver hid(bus);
    hid.send({0xEB02, 0xF000});
    const auto id = hid.read();
    EXPECT_EQ(std::vector<std::uint8_t>(id.block.begin() + 8, id.block.begin() + 11),
              (std::vector<std::uint8_t>{0xA1, 0x40, 0x16}));
    hid.send({0xEB03, 0x7000});
    EXPECT_EQ(hid.read().word(0), 0xEB03);
    EXPECT_TRUE(d.flashAccessOpen());
    hid.send({0xEB00, 0x0000});  // DSP reset: no reply, the access mode ends
    EXPECT_EQ(hid.read().result, 0);
    EXPECT_FALSE(d.flashAccessOpen());
    hid.send({0xEB05, 0x1234});
    const auto unknown = hid.read();
    EXPECT_EQ(unknown.word(0), 0xEB05);
    EXPECT_EQ(unknown.word(3), 0xFFFF);
}

}  // namespace
}  // namespace tw::sim
