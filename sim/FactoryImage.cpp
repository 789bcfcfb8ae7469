#include "sim/FactoryImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw::sim {

namespace {

constexpr std::uint32_t kTocBlock = 0x1000;
constexpr std::uint32_t kRomHeadSize = 512;
constexpr std::size_t kUserBlocksSize = 16384;

void putText(std::uint8_t* at, const std::string& text) { std::memcpy(at, text.data(), text.size()); }

// One module configuration image: its ROMHEAD, then the EEPROM contents of that device function.
std::vector<std::uint8_t> moduleImage(const FlashLayoutOptions& layout, int function) {
    std::vector<std::uint8_t> image(kRomHeadSize + layout.eepromContentSize, 0);
    std::uint8_t* head = image.data();
    putText(head, "TOVAK BLUETOOTHS");
    putText(head + 16, "VERSION:");
    putText(head + 24, layout.eepromLayoutVersion.substr(0, 8));
    putSwapped32(head + 40, kRomHeadSize);
    putSwapped32(head + 44, layout.eepromContentSize);
    putSwapped32(head + 48, layout.bdAddrAt);
    putSwapped32(head + 52, layout.bdAddrLength);
    putSwapped32(head + 64, layout.nameAt);
    putSwapped32(head + 68, layout.nameLength);
    std::uint8_t* content = head + kRomHeadSize;
    for (std::size_t i = 0; i < layout.eepromContentSize; ++i)
        content[i] = static_cast<std::uint8_t>(i * 13 + function * 0x40);
    // The identity fields hold placeholders that whoever programs the EEPROM fills in.
    auto field = [&](std::uint32_t at, std::uint32_t length, std::uint8_t value) {
        for (std::uint32_t i = 0; i < length && at + i < layout.eepromContentSize; ++i) content[at + i] = value;
    };
    field(layout.bdAddrAt, layout.bdAddrLength, 0x00);
    field(layout.nameAt, layout.nameLength, 'Z');
    return image;
}

// An empty FAT16 volume as the updater lays it out: boot sector, two FATs from sector 8, a root directory
// of 512 entries holding the volume label, then the data area. Only the stored sectors are in the flash.
void writeVolume(SimFlash& flash, std::uint32_t address, std::uint32_t storedBytes, std::uint32_t diskBytes) {
    const std::uint32_t total = diskBytes / 512;
    const std::uint32_t stored = storedBytes / 512;
    const struct {
        std::uint32_t upTo, perCluster, fatSize;
    } geometry[] = {{16384, 1, 32},     {32768, 4, 32},     {65536, 8, 32},  {0x20000, 8, 64},
                    {0x40000, 8, 128}, {0x80000, 16, 128}, {~0u, 64, 128}};
    auto g = *std::find_if(std::begin(geometry), std::end(geometry), [&](const auto& row) { return total <= row.upTo; });
    const std::uint32_t root = 8 + 2 * g.fatSize;
    const std::uint32_t data = root + 32;
    if (stored < data) return;
    std::vector<std::uint8_t> head(std::size_t{data} * 512, 0);
    std::uint8_t* boot = head.data();
    const std::uint8_t jump[] = {235, 60, 144};
    std::memcpy(boot, jump, 3);
    putText(boot + 3, "BSD  4.4");
    auto put16 = [](std::uint8_t* at, std::uint32_t v) {
        at[0] = v & 0xFF;
        at[1] = (v >> 8) & 0xFF;
    };
    put16(boot + 11, 512);
    boot[13] = static_cast<std::uint8_t>(g.perCluster);
    put16(boot + 14, 8);
    boot[16] = 2;
    put16(boot + 17, 512);
    put16(boot + 19, total <= 0xFFFF ? total : 0);
    boot[21] = 0xF8;
    put16(boot + 22, g.fatSize);
    put16(boot + 24, 32);
    put16(boot + 26, 16);
    put16(boot + 28, 63);
    put16(boot + 32, total & 0xFFFF);
    put16(boot + 34, total >> 16);
    boot[36] = 0x80;
    boot[38] = 0x29;
    const std::uint8_t serial[] = {0xF0, 0x11, 0x8B, 0xFA};
    std::memcpy(boot + 39, serial, 4);
    putText(boot + 43, "UNTITLED   ");
    putText(boot + 54, "FAT16   ");
    boot[510] = 0x55;
    boot[511] = 0xAA;
    const std::uint32_t usable = (stored - data) / g.perCluster;
    for (std::uint32_t fat = 0; fat < 2; ++fat) {
        std::uint8_t* table = head.data() + (8 + fat * g.fatSize) * 512;
        const std::uint8_t first[] = {0xF8, 0xFF, 0xFF, 0xFF};
        std::memcpy(table, first, 4);
        // Clusters beyond the stored part are marked so that the PC never allocates them.
        for (std::uint32_t entry = std::max(usable, 2u); entry < g.fatSize * 256; ++entry) put16(table + 2 * entry, 1);
    }
    putText(head.data() + root * 512, "TARNWICK   ");
    head[root * 512 + 11] = 0x08;
    flash.write(address, head);
}

void writeEeprom(SimEeprom& eeprom, const DongleOptions& options, const std::vector<std::uint8_t>& image) {
    const FlashLayoutOptions& layout = options.flash;
    std::vector<std::uint8_t> bytes(eeprom.size(), 0xFF);
    std::copy_n(image.begin() + kRomHeadSize, std::min<std::size_t>(layout.eepromContentSize, bytes.size()),
                bytes.begin());
    auto patch = [&](std::uint32_t at, std::uint32_t length, const std::uint8_t* data, std::size_t size) {
        for (std::uint32_t i = 0; i < length && at + i < bytes.size(); ++i) bytes[at + i] = i < size ? data[i] : 0;
    };
    patch(layout.bdAddrAt, layout.bdAddrLength, options.address.data(), options.address.size());
    patch(layout.nameAt, layout.nameLength, reinterpret_cast<const std::uint8_t*>(options.name.data()),
          options.name.size());
    eeprom.write(0, bytes);
}

}  // namespace

void putSwapped32(std::uint8_t* at, std::uint32_t v) {
    at[0] = (v >> 16) & 0xFF;
    at[1] = (v >> 24) & 0xFF;
    at[2] = v & 0xFF;
    at[3] = (v >> 8) & 0xFF;
}

void writeFactoryImage(SimFlash& flash, SimEeprom& eeprom, const DongleOptions& options) {
    const FlashLayoutOptions& layout = options.flash;
    flash.fill(0xFF);
    if (layout.blank) {
        std::vector<std::uint8_t> blank(eeprom.size(), 0xFF);
        eeprom.write(0, blank);
        return;
    }
    const std::uint32_t saverAt = layout.userEnd - layout.userSaverSize;
    const std::uint32_t firmwareAt = kTocBlock;
    const std::uint32_t diskAt = firmwareAt + layout.firmwareSize;

    std::vector<std::uint8_t> toc(SimFlash::kSectorSize, 0);
    putText(toc.data(), "TVK SERIAL FLASH");
    putSwapped32(&toc[40], layout.userEnd);
    putSwapped32(&toc[48], layout.accessLimit);
    const std::uint32_t regions[6][2] = {{0, kTocBlock},
                                         {firmwareAt, layout.firmwareSize},
                                         {diskAt, saverAt > diskAt ? saverAt - diskAt : 0},
                                         {diskAt, layout.diskSize},
                                         {saverAt, layout.userSaverSize},
                                         {0, 0}};
    for (int k = 0; k < 6; ++k) {
        putSwapped32(&toc[464 + 8 * k], regions[k][0]);
        putSwapped32(&toc[468 + 8 * k], regions[k][1]);
    }
    flash.write(0, toc);

    std::vector<std::uint8_t> firmware(layout.firmwareSize);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    putText(firmware.data(), "TARNWICK DSP FIRMWARE");
    flash.write(firmwareAt, firmware);
    writeVolume(flash, diskAt, regions[2][1], layout.diskSize);

    const bool fourFunctions = layout.userSaverVersion == "001.1000";
    const int functions = fourFunctions ? 4 : 3;
    std::vector<std::uint8_t> header(128, 0);
    putText(header.data(), "TOVAK-USERSAVER");
    putText(&header[16], "VERSION:");
    putText(&header[24], layout.userSaverVersion.substr(0, 8));
    putSwapped32(&header[36], 128);
    putSwapped32(&header[40], 128);
    putSwapped32(&header[44], layout.userSaverSize - 128);
    std::uint32_t offset = 128;
    std::vector<std::uint8_t> firstImage;
    for (int function = 1; function <= functions; ++function) {
        const std::vector<std::uint8_t> image = moduleImage(layout, function);
        putSwapped32(&header[48 + 8 * (function - 1)], offset);
        putSwapped32(&header[52 + 8 * (function - 1)], static_cast<std::uint32_t>(image.size()));
        flash.write(saverAt + offset, image);
        offset += static_cast<std::uint32_t>(image.size());
        if (function == 1) firstImage = image;
    }
    putSwapped32(&header[48 + 8 * functions], offset);
    putSwapped32(&header[52 + 8 * functions], layout.userSaverSize - offset);
    flash.write(saverAt, header);
    // The user blocks at the region's end stay erased: no settings yet.
    std::vector<std::uint8_t> erased(kUserBlocksSize, 0xFF);
    flash.write(layout.userEnd - kUserBlocksSize, erased);

    writeEeprom(eeprom, options, firstImage);
}

}  // namespace tw::sim
