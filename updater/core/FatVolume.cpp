#include "updater/core/FatVolume.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tw::updater {

namespace {

void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

struct ClusterRule {
    std::uint32_t upTo;  // total sectors
    std::uint32_t sectorsPerCluster;
    std::uint32_t fatSectors;
};

constexpr ClusterRule kClusterRules[] = {
    {16384, 1, 32},    {32768, 4, 32},      {65536, 8, 32},         {0x20000, 8, 64},
    {0x40000, 8, 128}, {0x80000, 16, 128}, {0xFFFFFFFF, 64, 128},
};

// Prints the boot message, waits for a key and reboots; entered by the jump at the sector's start.
constexpr std::uint8_t kBootStub[] = {
    0xFA,              // cli
    0x31, 0xC0,        // xor ax, ax
    0x8E, 0xD8,        // mov ds, ax
    0x8E, 0xD0,        // mov ss, ax
    0xBC, 0x00, 0x7C,  // mov sp, 0x7C00
    0xFB,              // sti
    0xBE, 0x62, 0x7C,  // mov si, message
    0xAC,              // next: lodsb
    0x84, 0xC0,        // test al, al
    0x74, 0x09,        // jz key
    0xB4, 0x0E,        // mov ah, 0x0E
    0xBB, 0x07, 0x00,  // mov bx, 7
    0xCD, 0x10,        // int 0x10
    0xEB, 0xF2,        // jmp next
    0x30, 0xE4,        // key: xor ah, ah
    0xCD, 0x16,        // int 0x16
    0xCD, 0x19,        // int 0x19
    0xEB, 0xFE,        // jmp $
};
constexpr std::size_t kBootStubAt = 62;
constexpr char kBootMessage[] = "\r\nNon-system disk\r\nPress any key to reboot\r\n";
static_assert(kBootStubAt + sizeof kBootStub == 0x62, "the stub's message address");

// Where the 13 UTF-16 characters of a long-name entry go.
constexpr std::size_t kLongNameSlots[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr std::size_t kLongNameChars = 13;

}  // namespace

DosStamp DosStamp::fromLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    DosStamp stamp;
    stamp.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    stamp.date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return stamp;
}

FatVolume::CreateResult FatVolume::create(std::string_view label, std::uint32_t regionAddress, std::uint32_t diskBytes,
                       std::uint32_t storedBytes, DosStamp stamp) {
    VolumeGeometry& g = m_geometry;
    g = VolumeGeometry{};
    m_stamp = stamp;
    g.startSector = regionAddress / kSectorSize;
    g.totalSectors = diskBytes / kSectorSize;
    g.storedSectors = storedBytes / kSectorSize;
    const ClusterRule& rule = *std::find_if(std::begin(kClusterRules), std::end(kClusterRules),
                                            [&](const ClusterRule& r) { return g.totalSectors <= r.upTo; });
    g.sectorsPerCluster = rule.sectorsPerCluster;
    g.fatSectors = rule.fatSectors;
    // The smallest volumes of a cluster per sector would have more clusters than their FAT has entries,
    // which no reader accepts: their FAT grows until it covers every cluster.
    for (;;) {
        g.fat2 = g.fat1 + g.fatSectors;
        g.root = g.fat2 + g.fatSectors;
        g.data = g.root + kRootEntries * kEntrySize / kSectorSize;
        const std::uint32_t clusters = g.totalSectors > g.data ? (g.totalSectors - g.data) / g.sectorsPerCluster : 0;
        const std::uint32_t needed = ((clusters + 2) * 2 + kSectorSize - 1) / kSectorSize;
        if (needed <= g.fatSectors) break;
        g.fatSectors = needed;
    }
    g.nextFreeSector = g.data;

    const std::uint32_t held = g.storedSectors != 0 ? g.storedSectors : g.totalSectors;
    if (held < g.data + 3 * g.sectorsPerCluster) return CreateResult::TooSmall;
    try {
        m_image.assign(std::size_t{held} * kSectorSize, 0);
    } catch (const std::bad_alloc&) {
        m_image.clear();
        return CreateResult::NoMemory;
    }
    const std::uint32_t fatEntries = g.fatSectors * kSectorSize / 2;
    m_clusterLimit = std::min((held - g.data) / g.sectorsPerCluster, fatEntries);
    m_nextCluster = 2;

    writeBootSector(label);
    setFat(0, 0xFFF8);
    setFat(1, 0xFFFF);
    for (std::uint32_t entry = std::max(m_clusterLimit, 2u); entry < fatEntries; ++entry) setFat(entry, kGuardEntry);

    std::uint8_t* volumeLabel = &m_image[std::size_t{g.root} * kSectorSize];
    std::memset(volumeLabel, ' ', 11);
    std::memcpy(volumeLabel, label.data(), std::min<std::size_t>(label.size(), 11));
    volumeLabel[11] = kAttrLabel;
    return CreateResult::Created;
}

void FatVolume::writeBootSector(std::string_view label) {
    const VolumeGeometry& g = m_geometry;
    std::uint8_t* boot = m_image.data();
    const std::uint8_t jump[] = {235, 60, 144};
    std::memcpy(boot, jump, sizeof jump);
    std::memcpy(boot + 3, "BSD  4.4", 8);
    put16(boot + 11, kSectorSize);
    boot[13] = static_cast<std::uint8_t>(g.sectorsPerCluster);
    put16(boot + 14, g.fat1);
    boot[16] = 2;
    put16(boot + 17, kRootEntries);
    put16(boot + 19, g.totalSectors <= 0xFFFF ? g.totalSectors : 0);
    boot[21] = 0xF8;
    put16(boot + 22, g.fatSectors);
    put16(boot + 24, 32);
    put16(boot + 26, 16);
    put32(boot + 28, 63);
    put32(boot + 32, g.totalSectors);
    boot[36] = 0x80;
    boot[38] = 0x29;
    const std::uint8_t serial[] = {0xF0, 0x11, 0x8B, 0xFA};
    std::memcpy(boot + 39, serial, sizeof serial);
    // The root directory's label: a boot sector naming another volume is an error to standard tools.
    std::memset(boot + 43, ' ', 11);
    std::memcpy(boot + 43, label.data(), std::min<std::size_t>(label.size(), 11));
    std::memcpy(boot + 54, "FAT16   ", 8);
    std::memcpy(boot + kBootStubAt, kBootStub, sizeof kBootStub);
    std::memcpy(boot + kBootStubAt + sizeof kBootStub, kBootMessage, sizeof kBootMessage);
    boot[510] = 0x55;
    boot[511] = 0xAA;
}

void FatVolume::setFat(std::uint32_t entry, std::uint16_t value) {
    const VolumeGeometry& g = m_geometry;
    put16(&m_image[std::size_t{g.fat1} * kSectorSize + 2 * entry], value);
    put16(&m_image[std::size_t{g.fat2} * kSectorSize + 2 * entry], value);
}

std::size_t FatVolume::usedBytes() const {
    return std::size_t{m_geometry.data} * kSectorSize + std::size_t{m_nextCluster - 2} * clusterBytes();
}

FatVolume::Directory FatVolume::root() const {
    return Directory{std::size_t{m_geometry.root} * kSectorSize, kRootEntries, 1, 0};
}

FatVolume::Directory FatVolume::folder(std::uint16_t first, std::uint32_t clusters) const {
    const std::size_t offset =
        (std::size_t{m_geometry.data} + std::size_t{first - 2u} * m_geometry.sectorsPerCluster) * kSectorSize;
    return Directory{offset, clusters * clusterBytes() / kEntrySize, 0, first};
}

std::optional<std::uint16_t> FatVolume::allocate(std::uint64_t bytes) {
    const std::uint64_t count = std::max<std::uint64_t>(1, (bytes + clusterBytes() - 1) / clusterBytes());
    if (m_nextCluster + count > m_clusterLimit) return std::nullopt;
    const auto first = static_cast<std::uint16_t>(m_nextCluster);
    const std::uint32_t last = m_nextCluster + static_cast<std::uint32_t>(count) - 1;
    for (std::uint32_t cluster = first; cluster < last; ++cluster) setFat(cluster, static_cast<std::uint16_t>(cluster + 1));
    setFat(last, 0xFFFF);
    m_nextCluster = last + 1;
    m_geometry.nextFreeSector = m_geometry.data + (m_nextCluster - 2) * m_geometry.sectorsPerCluster;
    return first;
}

std::uint8_t* FatVolume::clusterData(std::uint16_t cluster) { return &m_image[folder(cluster, 0).offset]; }

bool FatVolume::nameInDirectory(const Directory& dir, const ShortNameBytes& name) const {
    for (std::uint32_t i = 0; i < dir.used; ++i) {
        const std::uint8_t* entry = &m_image[dir.offset + i * kEntrySize];
        if (entry[11] == kAttrLongName || (entry[11] & kAttrLabel)) continue;
        if (std::memcmp(entry, name.data(), name.size()) == 0) return true;
    }
    return false;
}

ShortNameBytes FatVolume::pickShortName(const Directory& dir, const ShortName& shortName) const {
    if (shortName.fits() && !nameInDirectory(dir, shortName.direct())) return shortName.direct();
    // The alias's number: one more than the entries so far, from the root directory's start, that begin
    // with the same prefix and "~".
    const std::string mark = shortName.prefix() + "~";
    const std::size_t place = dir.offset + std::size_t{dir.used} * kEntrySize;
    unsigned number = 1;
    for (std::size_t at = std::size_t{m_geometry.root} * kSectorSize; at < place; at += kEntrySize) {
        if (std::memcmp(&m_image[at], mark.data(), mark.size()) == 0) ++number;
    }
    if (number > 9) number = 1;
    ShortNameBytes name = shortName.alias(number);
    // Two entries of one folder must not share a short name, which the count alone does not ensure.
    for (unsigned next = 1; nameInDirectory(dir, name); ++next) name = shortName.alias(next);
    return name;
}

void FatVolume::writeShortEntry(std::uint8_t* at, const ShortNameBytes& name, std::uint8_t attributes,
                                std::uint16_t cluster, std::uint32_t size) const {
    std::memset(at, 0, kEntrySize);
    std::memcpy(at, name.data(), name.size());
    at[11] = attributes;
    put16(at + 14, m_stamp.time);
    put16(at + 16, m_stamp.date);
    put16(at + 18, m_stamp.date);
    put16(at + 22, m_stamp.time);
    put16(at + 24, m_stamp.date);
    put16(at + 26, cluster);
    put32(at + 28, size);
}

bool FatVolume::addEntry(Directory& dir, std::u16string_view name, std::uint8_t attributes, std::uint16_t cluster,
                         std::uint32_t size) {
    const std::size_t parts = (name.size() + kLongNameChars - 1) / kLongNameChars;
    if (dir.used + parts + 1 > dir.capacity) return false;
    const ShortNameBytes shortName = pickShortName(dir, ShortName(name));
    const std::uint8_t checksum = shortNameChecksum(shortName);
    for (std::size_t part = parts; part >= 1; --part) {
        std::uint8_t* entry = entryAt(dir, dir.used++);
        std::memset(entry, 0, kEntrySize);
        entry[0] = static_cast<std::uint8_t>(part | (part == parts ? 0x40 : 0));
        entry[11] = kAttrLongName;
        entry[13] = checksum;
        for (std::size_t j = 0; j < kLongNameChars; ++j) {
            const std::size_t i = (part - 1) * kLongNameChars + j;
            const std::uint16_t unit = i < name.size() ? name[i] : i == name.size() ? 0x0000 : 0xFFFF;
            put16(entry + kLongNameSlots[j], unit);
        }
    }
    writeShortEntry(entryAt(dir, dir.used++), shortName, attributes, cluster, size);
    return true;
}

bool FatVolume::addDotEntries(Directory& dir, std::uint16_t parentCluster) {
    if (dir.used + 2 > dir.capacity) return false;
    ShortNameBytes dot;
    dot.fill(' ');
    dot[0] = '.';
    writeShortEntry(entryAt(dir, dir.used++), dot, kAttrFolder, dir.cluster, 0);
    dot[1] = '.';
    writeShortEntry(entryAt(dir, dir.used++), dot, kAttrFolder, parentCluster, 0);
    return true;
}

}  // namespace tw::updater
