// Scripted and random faults, unplugging, and several threads on one dongle.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "tests/sim/HidDriver.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
using test::HidDriver;

class SimFaultsHid : public ::testing::Test {
protected:
    SimFaultsHid() : d(bus.addDongle()), hid(bus) { clock.advance(1s); }
    sys::FakeClock clock;
    SimBus bus{clock};
    SimDongle& d;
    HidDriver hid;
};

TEST_F(SimFaultsHid, ReplyFaultsFireOnTheirCommandOnly) {
    const struct {
        FaultKind kind;
        int result;
        std::uint8_t id;
        std::uint16_t w1;
    } cases[] = {
        {FaultKind::WrongEcho, 17, 1, 0x8001},
        {FaultKind::WrongReportId, 17, 7, 0x8000},
        {FaultKind::WrongLength, 33, 2, 0x8000},
        {FaultKind::NoReply, 0, 0, 0},
    };
    for (const auto& c : cases) {
        d.faults().add(c.kind, {0xEB00, 0x8000});
        hid.send({0xEB01, 0xFFFF});
        EXPECT_EQ(hid.read().word(1), 0xFFFF) << faultName(c.kind) << ": another command is untouched";
        hid.send({0xEB00, 0x8000});
        const auto reply = hid.read();
        EXPECT_EQ(reply.result, c.result) << faultName(c.kind);
        EXPECT_EQ(reply.id, c.id) << faultName(c.kind);
        if (c.result > 0) {
            EXPECT_EQ(reply.word(1), c.w1) << faultName(c.kind);
        }
        hid.send({0xEB00, 0x8000});
        EXPECT_EQ(hid.read().word(1), 0x8000) << faultName(c.kind) << ": fired once";
    }
}

TEST_F(SimFaultsHid, MemoryFaultsCorruptWhatTheyTouch) {
    auto program = [&](std::uint16_t sector, std::uint8_t value) {
        hid.send({0xEB02, 0x0000, 0, 2, 0, sector});
        hid.read();
        hid.sendBlock(std::vector<std::uint8_t>(512, value));
        hid.read();
    };
    hid.send({0xEB02, 0x0002, 0, 2, 0, 0x100});
    hid.read();
    d.faults().add(FaultKind::FlashProgramFail, {0xEB02, 0x0000});
    program(0x100, 0x00);
    const auto sector = d.flash().bytes(0x100 * 512, 512);
    EXPECT_EQ(sector[0], 0x00);
    EXPECT_EQ(sector[511], 0xFF) << "only part of the sector was programmed";

    d.faults().add(FaultKind::FlashEraseFail, {0xEB02, 0x0002});
    hid.send({0xEB02, 0x0002, 0, 2, 0, 0x100});
    hid.read();
    EXPECT_EQ(d.flash().bytes(0x100 * 512, 1)[0], 0x00) << "the erase left the block as it was";

    d.faults().add(FaultKind::ReadBitFlip, {0xEB02, 0x8000}, 8 * 10 + 3);
    hid.send({0xEB02, 0x8000, 0, 2, 0, 0x100});
    EXPECT_EQ(hid.read().block[10], 0x08);
    EXPECT_EQ(d.flash().bytes(0x100 * 512 + 10, 1)[0], 0x00) << "the flash itself is intact";

    d.eeprom().setEnabled(true);
    d.module().setRun(false);
    d.faults().add(FaultKind::EepromWriteFail, {0xEB04, 0x0000});
    const auto before = d.eeprom().bytes(0, 64);
    hid.send({0xEB04, 0x0000, 0});
    hid.read();
    hid.sendBlock(std::vector<std::uint8_t>(64, 0x11));
    EXPECT_EQ(hid.read().word(0), 0xEB04) << "the transfer is acknowledged";
    EXPECT_EQ(d.eeprom().bytes(0, 64), before);
}

TEST_F(SimFaultsHid, UnplugFailsOpenHandlesForGoodAndReplugPresentsNewPaths) {
    auto port = bus.hidPort();
    const auto before = port->enumerate(kVendorId, 0);
    d.faults().add(FaultKind::Unplug, {0xEB01, 0xFFFF});
    EXPECT_EQ(hid.send({0xEB01, 0xFFFF}), -1);
    EXPECT_FALSE(d.plugged());
    EXPECT_TRUE(port->enumerate(kVendorId, 0).empty());
    EXPECT_EQ(hid.read(100).result, -1);

    d.module().setRun(false);
    d.replug();
    EXPECT_EQ(hid.send({0xEB00, 0x8000}), -1) << "an old handle stays dead";
    const auto after = port->enumerate(kVendorId, 0);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[2].path, before[2].path);
    EXPECT_EQ(port->open(before[2].path), nullptr);
    EXPECT_FALSE(d.module().heldInReset()) << "powered up afresh";
    HidDriver fresh(bus);
    fresh.send({0xEB00, 0x8000});
    EXPECT_EQ(fresh.read().word(3), 8);
}

TEST_F(SimFaultsHid, UnplugFaultWithATimeComesBackByItself) {
    auto port = bus.hidPort();
    d.faults().add(FaultKind::Unplug, {0xEB00, 0x8000}, 500);
    EXPECT_EQ(hid.send({0xEB00, 0x8000}), -1);
    EXPECT_TRUE(port->enumerate(kVendorId, 0).empty());
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(port->enumerate(kVendorId, 0).size(), 3u);
    EXPECT_EQ(d.generation(), 2u);
}

TEST_F(SimFaultsHid, RandomFaultsAreReproducibleAndNeverBreakTheDongle) {
    auto run = [&](SimDongle& dongle, std::size_t index) {
        dongle.faults().setRandom(42, 0.3);
        HidDriver h(bus, index);
        std::mt19937 noise(7);
        std::vector<int> results;
        for (int i = 0; i < 400; ++i) {
            // Well-formed requests and garbage alike.
            std::vector<std::uint8_t> block(std::size_t{16} << (noise() % 6));
            for (auto& b : block) b = static_cast<std::uint8_t>(noise());
            if (i % 2 == 0) {
                const std::uint16_t commands[][2] = {{0xEB00, 0x8000}, {0xEB01, 0xFFFF}, {0xEB02, 0x8000},
                                                     {0xEB01, 0x0000}, {0xEB04, 0x8000}};
                const auto* c = commands[noise() % 5];
                block.assign(16, 0);
                block[0] = c[0] & 0xFF, block[1] = c[0] >> 8, block[2] = c[1] & 0xFF, block[3] = c[1] >> 8;
            }
            results.push_back(h.sendBlock(block));
            results.push_back(h.read(50).result);
        }
        return results;
    };
    const auto first = run(d, 0);
    SimDongle& twin = bus.addDongle();
    const auto second = run(twin, 1);
    EXPECT_EQ(first, second);
    HidDriver h(bus, 0);
    d.faults().clear();
    h.send({0xEB00, 0x8000});
    EXPECT_EQ(h.read(5000).word(3), 8) << "still answering";
}

TEST_F(SimFaultsHid, OneXFirmwareTakesGarbageUnderRandomFaults) {
    DongleOptions options;
    options.version = InterfaceVersion::V10;
    SimDongle& oneX = bus.addDongle(options);
    oneX.faults().setRandom(42, 0.3);
    HidDriver h(bus, 1);
    std::mt19937 noise(7);
    for (int i = 0; i < 600; ++i) {
        // Marked blocks of every group with random commands and arguments, and blocks of any length.
        std::vector<std::uint8_t> report(i % 5 == 0 ? noise() % 80 : 65);
        for (auto& b : report) b = static_cast<std::uint8_t>(noise());
        if (report.size() == 65) {
            report[0] = 0;
            report[1] = 0xBF, report[2] = 0x2A, report[5] = static_cast<std::uint8_t>(noise() % 5), report[6] = 0;
        }
        h.device().sendFeatureReport(report.data(), report.size());
        h.fetch();
    }
    oneX.faults().clear();
    oneX.unplug();
    oneX.replug();
    HidDriver fresh(bus, 1);
    const auto signature = fresh.txRx({0x2ABF, 0, 0, 0x0000});
    ASSERT_EQ(signature.size(), 64u) << "still answering";
    EXPECT_EQ(std::string(signature.begin() + 8, signature.begin() + 40), "-- TOVAK Smart Keyboard/Mouse --");
}

TEST_F(SimFaultsHid, SeveralThreadsShareOneDongle) {
    SimClient& phone = d.module().addClient({1, 1, 1, 1, 1, 1}, "", true);
    ASSERT_TRUE(d.module().clientConnects(phone.address()));
    std::mutex exchange;  // a request and its reply belong together, as in the device library
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::lock_guard guard(exchange);
                const auto usage = static_cast<std::uint16_t>(0x04 + t);
                hid.send({0xEB01, 0x0000, 0, 2, static_cast<std::uint16_t>(0x2400 | usage),
                          static_cast<std::uint16_t>(0x2500 | usage)});
                if (hid.read().word(2) == 0) ++failures;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 500; ++i) {
            (void)d.module().statusRecord();
            (void)phone.pressedKeys();
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(phone.log().size(), 4u * 200 * 2);
    EXPECT_TRUE(phone.pressedKeys().empty());
}

}  // namespace
}  // namespace tw::sim
