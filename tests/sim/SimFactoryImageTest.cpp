// What a new virtual dongle's flash and EEPROM hold, for each layout the product must handle.
#include <gtest/gtest.h>

#include "platform/sys/FakeClock.h"
#include "sim/SimDongle.h"

namespace tw::sim {
namespace {

// 32-bit values of the flash structures: two little-endian words, high word first.
std::uint32_t swapped32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at + 2]} | std::uint32_t{b[at + 3]} << 8 | std::uint32_t{b[at]} << 16 |
           std::uint32_t{b[at + 1]} << 24;
}

std::string text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    return {b.begin() + at, b.begin() + at + n};
}

TEST(SimFactoryImage, LaysOutTheFlashStructuresForEachLayout) {
    const struct {
        std::uint32_t userEnd;
        const char* version;
        int images;
    } cases[] = {{0x400000, "001.1000", 4}, {0x300000, "001.1000", 4}, {0x400000, "001.0000", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + std::string(" U=") + std::to_string(c.userEnd));
        sys::FakeClock clock;
        DongleOptions options;
        options.flash.userEnd = c.userEnd;
        options.flash.userSaverVersion = c.version;
        SimDongle dongle(clock, options);
        const auto toc = dongle.flash().bytes(0, 512);
        EXPECT_EQ(text(toc, 0, 16), "TVK SERIAL FLASH");
        EXPECT_EQ(swapped32(toc, 40), c.userEnd);
        EXPECT_EQ(swapped32(toc, 48), 4096u);
        const std::uint32_t saver = swapped32(toc, 496);
        EXPECT_EQ(saver + swapped32(toc, 500), c.userEnd) << "the user blocks end the user-saver region";

        const auto header = dongle.flash().bytes(saver, 128);
        EXPECT_EQ(text(header, 0, 15), "TOVAK-USERSAVER");
        EXPECT_EQ(text(header, 24, 8), c.version);
        for (int k = 0; k < c.images; ++k) {
            const auto head = dongle.flash().bytes(saver + swapped32(header, 48 + 8 * k), 128);
            EXPECT_EQ(text(head, 0, 16), "TOVAK BLUETOOTHS") << "image " << k;
            EXPECT_EQ(text(head, 24, 8), "00010000");
        }
        EXPECT_EQ(dongle.flash().bytes(c.userEnd - 16384, 16384), std::vector<std::uint8_t>(16384, 0xFF))
            << "no settings yet";
    }
}

TEST(SimFactoryImage, EepromHoldsFunctionOnesImageWithTheDonglesIdentity) {
    sys::FakeClock clock;
    DongleOptions options;
    options.name = "Desk";
    options.flash.nameAt = 0x7C;  // a field that runs into the next page
    options.flash.nameLength = 8;
    SimDongle dongle(clock, options);
    const auto toc = dongle.flash().bytes(0, 512);
    const std::uint32_t saver = swapped32(toc, 496);
    const auto header = dongle.flash().bytes(saver, 128);
    const std::uint32_t image = saver + swapped32(header, 48);
    const auto head = dongle.flash().bytes(image, 128);
    const std::uint32_t base = swapped32(head, 40);
    const std::uint32_t size = swapped32(head, 44);
    const std::uint32_t addressAt = swapped32(head, 48);

    const auto eeprom = dongle.eeprom().bytes(0, dongle.eeprom().size());
    EXPECT_EQ(text(eeprom, 0x7C, 8), std::string("Desk\0\0\0\0", 8));
    EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin() + addressAt, eeprom.begin() + addressAt + 6),
              std::vector<std::uint8_t>(options.address.begin(), options.address.end()));
    const auto content = dongle.flash().bytes(image + base, size);
    EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + 16),
              std::vector<std::uint8_t>(content.begin(), content.begin() + 16));
    EXPECT_EQ(eeprom[size], 0xFF) << "behind the contents the EEPROM is blank";
}

TEST(SimFactoryImage, BlankFlashHasNoStructures) {
    sys::FakeClock clock;
    DongleOptions options;
    options.flash.blank = true;
    SimDongle dongle(clock, options);
    const auto all = dongle.flash().all();
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(SimFlash, EraseSetsBlocksAndProgrammingOnlyClearsBits) {
    std::recursive_mutex lock;
    std::vector<std::uint8_t> bytes(SimFlash::kSize, 0x00);
    SimFlash flash(lock, bytes);
    flash.eraseBlockOf(9);  // sector 9 lies in the block of sectors 8-15
    EXPECT_EQ(flash.bytes(8 * 512, 4096), std::vector<std::uint8_t>(4096, 0xFF));
    EXPECT_EQ(flash.bytes(8 * 512 - 1, 1)[0], 0x00);
    EXPECT_EQ(flash.bytes(16 * 512, 1)[0], 0x00);
    const struct {
        std::uint8_t program;
        std::uint8_t expect;
    } steps[] = {{0xF0, 0xF0}, {0x3C, 0x30}, {0xFF, 0x30}};
    for (const auto& s : steps) {
        const std::vector<std::uint8_t> data(512, s.program);
        flash.programSector(9, data.data());
        EXPECT_EQ(flash.bytes(9 * 512 + 100, 1)[0], s.expect);
    }
    std::vector<std::uint8_t> out(512);
    flash.readSector(SimFlash::kSectorCount + 9, out.data());  // addresses wrap at the chip size
    EXPECT_EQ(out[0], 0x30);
}

}  // namespace
}  // namespace tw::sim
