// The 1.x HID face: one 64-byte feature block behind report ID 0, with the ready/busy handshake.
#include <gtest/gtest.h>

#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "tests/sim/HidDriver.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
using test::HidDriver;
using test::wordAt;

constexpr std::uint16_t kMarker = 0x2ABF;

class Sim10 : public ::testing::Test {
protected:
    SimDongle& dongle(InterfaceVersion v = InterfaceVersion::V14) {
        DongleOptions o;
        o.version = v;
        SimDongle& d = bus.addDongle(o);
        clock.advance(1s);
        return d;
    }
    sys::FakeClock clock;
    SimBus bus{clock};
};

TEST_F(Sim10, SignatureAndVersionWord) {
    const struct {
        InterfaceVersion version;
        std::uint16_t word;
    } cases[] = {{InterfaceVersion::V10, 0}, {InterfaceVersion::V14, 1}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dongle(cases[i].version);
        HidDriver hid(bus, i);
        const auto signature = hid.txRx({kMarker, 0, 0, 0x0000});
        ASSERT_EQ(signature.size(), 64u);
        EXPECT_EQ(std::string(signature.begin() + 8, signature.begin() + 40), "-- TOVAK Smart Keyboard/Mouse --");
        const auto version = hid.txRx({kMarker, 0, 3, 0x0000});
        EXPECT_EQ(wordAt(version, 8), cases[i].word);
    }
}

TEST_F(Sim10, BlockCarriesMarkerReadyWordsAndStatusRecord) {
    SimDongle& d = dongle();
    HidDriver hid(bus);
    auto block = hid.fetch();
    ASSERT_EQ(block.size(), 64u);
    EXPECT_EQ(wordAt(block, 0), kMarker);
    EXPECT_LT(wordAt(block, 6), wordAt(block, 4)) << "ready";
    EXPECT_EQ(wordAt(block, 6), 0) << "complete";
    EXPECT_EQ(wordAt(block, 48), 0x8002);
    d.module().addClient({9, 8, 7, 6, 5, 4}, "", true);
    EXPECT_EQ(wordAt(hid.fetch(), 56), 1) << "pairing count";

    // Busy for three fetches after a command, then complete.
    d.faults().add(FaultKind::Busy, {1, 0x8001}, 3);
    hid.put({kMarker, 0, 1, 0x8001, 0x2000});
    for (int i = 0; i < 3; ++i) {
        block = hid.fetch();
        EXPECT_GE(wordAt(block, 6), wordAt(block, 4)) << "busy fetch " << i;
    }
    block = hid.fetch();
    EXPECT_EQ(wordAt(block, 6), 0);

    // The module words of a command reach the module.
    hid.put({kMarker, 0, 1, 0x8200});
    EXPECT_TRUE(d.module().heldInReset());
    EXPECT_EQ(wordAt(hid.fetch(), 48), 0);
    hid.put({kMarker, 0, 1, 0x8201});
    EXPECT_FALSE(d.module().heldInReset());
    // Refused with wrong sizes or report IDs.
    std::uint8_t report[65] = {1};
    EXPECT_EQ(hid.device().getFeatureReport(report, sizeof report), -1);
    report[0] = 0;
    EXPECT_EQ(hid.device().sendFeatureReport(report, 17), -1);
}

TEST_F(Sim10, FlashSectorMovesIn32ByteChunks) {
    SimDongle& d = dongle();
    HidDriver hid(bus);
    std::vector<std::uint8_t> data(512);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3);

    ASSERT_FALSE(hid.txRx({kMarker, 0, 2, 0x8310, 0, 0x40}).empty());  // erase sector 0x40's block
    for (std::uint16_t i = 0; i < 16; ++i)
        hid.put({kMarker, 0, 2, static_cast<std::uint16_t>(0x8000 | i)},
                std::vector<std::uint8_t>(data.begin() + 32 * i, data.begin() + 32 * i + 32));
    ASSERT_FALSE(hid.txRx({kMarker, 0, 2, 0x8200, 0, 0x41}).empty());
    EXPECT_EQ(d.flash().bytes(0x41 * 512, 512), data);

    hid.put({kMarker, 0, 2, 0x8100, 0, 0x41});
    std::vector<std::uint8_t> back;
    for (std::uint16_t i = 0; i < 16; ++i) {
        const auto block = hid.txRx({kMarker, 0, 2, i});
        back.insert(back.end(), block.begin() + 8, block.begin() + 40);
    }
    EXPECT_EQ(back, data);
}

TEST_F(Sim10, EepromPageInTwoHalves) {
    SimDongle& d = dongle();
    HidDriver hid(bus);
    std::vector<std::uint8_t> page(64);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(0x80 + i);
    hid.put({kMarker, 0, 1, 0x8200});        // module held in reset
    hid.put({kMarker, 0, 4, 0x8021, 1});     // access on
    hid.put({kMarker, 0, 4, 0x8010}, std::vector<std::uint8_t>(page.begin(), page.begin() + 32));
    std::vector<std::uint8_t> second(page.begin() + 32, page.end());
    second.resize(34);
    second[32] = 0xC7;  // w20: address 0x01C7, of which the page 0x01C0 counts
    second[33] = 0x01;
    hid.put({kMarker, 0, 4, 0x8111}, second);
    EXPECT_EQ(d.eeprom().bytes(0x01C0, 64), page);

    const auto first = hid.txRx({kMarker, 0, 4, 0x0110, 0x01C0});
    const auto rest = hid.txRx({kMarker, 0, 4, 0x0011});
    std::vector<std::uint8_t> back(first.begin() + 8, first.begin() + 40);
    back.insert(back.end(), rest.begin() + 8, rest.begin() + 40);
    EXPECT_EQ(back, page);
}


TEST_F(Sim10, FaultsShowInTheFetchedBlock) {
    SimDongle& d = dongle();
    HidDriver hid(bus);
    auto fetchRaw = [&](std::vector<std::uint8_t>& block) {
        std::vector<std::uint8_t> report(65, 0);
        const int n = hid.device().getFeatureReport(report.data(), report.size());
        block.assign(report.begin() + 1, report.end());
        return n;
    };
    std::vector<std::uint8_t> block;
    const struct {
        FaultKind kind;
        int result;
        std::uint16_t marker;
    } once[] = {{FaultKind::WrongEcho, 65, 0x2ABE}, {FaultKind::WrongReportId, -1, 0}, {FaultKind::WrongLength, 33, kMarker}};
    for (const auto& c : once) {
        d.faults().add(c.kind, {3, 0x0000});
        hid.put({kMarker, 0, 3, 0x0000});
        EXPECT_EQ(fetchRaw(block), c.result) << faultName(c.kind);
        if (c.result > 0) {
            EXPECT_EQ(wordAt(block, 0), c.marker) << faultName(c.kind);
        }
        EXPECT_EQ(fetchRaw(block), 65) << faultName(c.kind) << ": the next fetch is sound";
        EXPECT_EQ(wordAt(block, 0), kMarker);
    }

    d.faults().add(FaultKind::Delay, {3, 0x0000}, 250);
    hid.put({kMarker, 0, 3, 0x0000});
    fetchRaw(block);
    EXPECT_EQ(wordAt(block, 6), 1) << "busy until the delay has passed";
    clock.advance(std::chrono::milliseconds(250));
    fetchRaw(block);
    EXPECT_EQ(wordAt(block, 6), 0);

    d.faults().add(FaultKind::DeviceFailed, {1, 0x8200});
    hid.put({kMarker, 0, 1, 0x8200});
    EXPECT_FALSE(d.module().heldInReset()) << "a failed command is not carried out";
    for (int i = 0; i < 3; ++i) {
        fetchRaw(block);
        EXPECT_EQ(wordAt(block, 4), 0);
        EXPECT_EQ(wordAt(block, 6), 0xFFFF);
    }
    EXPECT_TRUE(hid.txRx({kMarker, 0, 3, 0x0000}).empty()) << "never ready within the host's patience";
}

}  // namespace
}  // namespace tw::sim
