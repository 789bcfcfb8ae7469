#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "updater/core/ShortName.h"

namespace tw::updater {

// Where the parts of the dongle's FAT16 volume lie, in 512-byte sectors of the volume.
struct VolumeGeometry {
    std::uint32_t startSector = 0;    // of the stored part (region 2) in the flash
    std::uint32_t totalSectors = 0;   // T: the disk the PC sees
    std::uint32_t storedSectors = 0;  // S: the part kept in the flash
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t fatSectors = 0;     // F
    std::uint32_t fat1 = 8;
    std::uint32_t fat2 = 0;
    std::uint32_t root = 0;
    std::uint32_t data = 0;           // D: cluster 2 starts here
    std::uint32_t nextFreeSector = 0;
};

// A DOS time and date word, as directory entries carry them.
struct DosStamp {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    static DosStamp fromLocalTime(std::time_t when);
};

// The disk image the dongle presents as its USB disk, built in memory: boot sector, two FATs, a root
// directory of 512 entries with the volume label, and the data area, of which only the stored part is
// held. Clusters are handed out one after the other from cluster 2; every write is checked against the
// image and the directory it goes into, so a tree too large for the volume fails instead of overrunning.
class FatVolume {
public:
    static constexpr std::uint32_t kSectorSize = 512;
    static constexpr std::uint32_t kRootEntries = 512;
    static constexpr std::uint32_t kEntrySize = 32;
    static constexpr std::uint8_t kAttrReadOnly = 0x01;
    static constexpr std::uint8_t kAttrHidden = 0x02;
    static constexpr std::uint8_t kAttrLabel = 0x08;
    static constexpr std::uint8_t kAttrFolder = 0x10;
    static constexpr std::uint8_t kAttrArchive = 0x20;
    static constexpr std::uint8_t kAttrLongName = 0x0F;
    // Beyond the stored part: the PC must never allocate there.
    static constexpr std::uint16_t kGuardEntry = 0xFFF7;

    // The entries of one directory: the root, or a folder's clusters.
    struct Directory {
        std::size_t offset = 0;     // of its first entry in the image
        std::uint32_t capacity = 0; // entries
        std::uint32_t used = 0;
        std::uint16_t cluster = 0;  // first cluster; 0 for the root
    };

    enum class CreateResult { Created, NoMemory, TooSmall };
    // Lays out a volume of diskBytes of which storedBytes are kept, starting at flash byte regionAddress,
    // with the label's first 11 bytes as its name and `stamp` on every entry. TooSmall: the stored part
    // cannot hold the volume's head and one cluster.
    CreateResult create(std::string_view label, std::uint32_t regionAddress, std::uint32_t diskBytes,
                std::uint32_t storedBytes, DosStamp stamp);

    const VolumeGeometry& geometry() const { return m_geometry; }
    const std::vector<std::uint8_t>& image() const { return m_image; }
    std::uint32_t clusterBytes() const { return m_geometry.sectorsPerCluster * kSectorSize; }
    // Clusters the stored part offers (2 to this - 1).
    std::uint32_t clusterLimit() const { return m_clusterLimit; }
    std::uint32_t nextFreeCluster() const { return m_nextCluster; }
    // The stored bytes up to the end of the last cluster handed out.
    std::size_t usedBytes() const;

    Directory root() const;
    // The directory whose entries fill `clusters` clusters from `first`.
    Directory folder(std::uint16_t first, std::uint32_t clusters) const;

    // Clusters for `bytes` bytes (at least one), chained in both FATs; nullopt when the stored part
    // has too few left.
    std::optional<std::uint16_t> allocate(std::uint64_t bytes);
    // Where the data of a cluster handed out lie.
    std::uint8_t* clusterData(std::uint16_t cluster);

    // Long-name entries and the short entry of one item; false when the directory is full.
    bool addEntry(Directory& dir, std::u16string_view name, std::uint8_t attributes, std::uint16_t cluster,
                  std::uint32_t size);
    // The "." and ".." entries that open a folder.
    bool addDotEntries(Directory& dir, std::uint16_t parentCluster);

private:
    std::uint8_t* entryAt(const Directory& dir, std::uint32_t index) { return &m_image[dir.offset + index * kEntrySize]; }
    void writeBootSector(std::string_view label);
    void writeShortEntry(std::uint8_t* at, const ShortNameBytes& name, std::uint8_t attributes, std::uint16_t cluster,
                         std::uint32_t size) const;
    ShortNameBytes pickShortName(const Directory& dir, const ShortName& shortName) const;
    bool nameInDirectory(const Directory& dir, const ShortNameBytes& name) const;
    void setFat(std::uint32_t entry, std::uint16_t value);

    VolumeGeometry m_geometry;
    DosStamp m_stamp;
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_clusterLimit = 0;
    std::uint32_t m_nextCluster = 2;
};

}  // namespace tw::updater
