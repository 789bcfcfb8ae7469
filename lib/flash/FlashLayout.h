#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The structures the dongle's serial flash carries for the PC software: table of contents, user-saver
// header, the module's Bluetooth block (ROMHEAD), the user blocks and the configuration block's header.

namespace tw::flash {

// The flash keeps a 32-bit value as two little-endian 16-bit words, the high word first: the bytes
// 01 00 20 00 hold 0x00010020.
inline std::uint32_t getSwapped32(const std::uint8_t* at) {
    const std::uint32_t high = static_cast<std::uint32_t>(at[0] | at[1] << 8);
    const std::uint32_t low = static_cast<std::uint32_t>(at[2] | at[3] << 8);
    return high << 16 | low;
}

inline void putSwapped32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 16);
    at[1] = static_cast<std::uint8_t>(value >> 24);
    at[2] = static_cast<std::uint8_t>(value);
    at[3] = static_cast<std::uint8_t>(value >> 8);
}

inline bool hasMarker(const std::uint8_t* at, const char* marker) {
    return std::memcmp(at, marker, std::strlen(marker)) == 0;
}

inline constexpr char kTocMarker[] = "TVK SERIAL FLASH";
inline constexpr char kUserSaverMarker[] = "TOVAK-USERSAVER";
inline constexpr char kRomHeadMarker[] = "TOVAK BLUETOOTHS";
inline constexpr char kLayoutFiveImages[] = "001.1000";  // device functions 1 to 4
inline constexpr char kLayoutFourImages[] = "001.0000";  // device functions 1 to 3
inline constexpr char kEepromLayout[] = "00010000";      // the only layout whose name and address we touch

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kUserBlockSize = 4096;
inline constexpr std::size_t kUserBlockCount = 4;
inline constexpr std::size_t kUserRegionSize = kUserBlockSize * kUserBlockCount;  // the blocks end at U
inline constexpr std::size_t kHeaderSize = 128;  // user-saver header and ROMHEAD as kept in memory
inline constexpr int kRegionCount = 6;
inline constexpr int kUserSaverRegion = 4;

// Table of contents: flash sector 0, values already swapped.
struct TableOfContents {
    std::array<std::uint8_t, kSectorSize> raw{};
    std::uint32_t userEnd = 0;      // U: the four user blocks lie just below it
    std::uint32_t value44 = 0;
    std::uint32_t accessLimit = 0;  // an access's offset in its block plus its length stays within it
    std::uint32_t regionAddress[kRegionCount]{};
    std::uint32_t regionSize[kRegionCount]{};

    // False when the sector lacks the marker.
    bool parse(std::span<const std::uint8_t, kSectorSize> sector) {
        if (!hasMarker(sector.data(), kTocMarker)) return false;
        std::memcpy(raw.data(), sector.data(), kSectorSize);
        userEnd = getSwapped32(&raw[40]);
        value44 = getSwapped32(&raw[44]);
        accessLimit = getSwapped32(&raw[48]);
        for (int k = 0; k < kRegionCount; ++k) {
            regionAddress[k] = getSwapped32(&raw[464 + 8 * k]);
            regionSize[k] = getSwapped32(&raw[468 + 8 * k]);
        }
        return true;
    }
};

// The first 128 bytes of the user-saver region, values already swapped.
struct UserSaverHeader {
    static constexpr int kMaxImages = 5;

    std::array<std::uint8_t, kHeaderSize> raw{};
    std::uint32_t values[4]{};
    int imageCount = 0;  // 5 for layout "001.1000", 4 for "001.0000", 0 for any other
    std::uint32_t imageOffset[kMaxImages]{};  // from the region's start
    std::uint32_t imageValue[kMaxImages]{};

    bool parse(const std::uint8_t* bytes) {
        if (!hasMarker(bytes, kUserSaverMarker)) return false;
        std::memcpy(raw.data(), bytes, kHeaderSize);
        for (int i = 0; i < 4; ++i) values[i] = getSwapped32(&raw[32 + 4 * i]);
        imageCount = layoutIs(kLayoutFiveImages) ? 5 : layoutIs(kLayoutFourImages) ? 4 : 0;
        for (int k = 0; k < imageCount; ++k) {
            imageOffset[k] = getSwapped32(&raw[48 + 8 * k]);
            imageValue[k] = getSwapped32(&raw[52 + 8 * k]);
        }
        return true;
    }
    bool layoutIs(const char* version) const { return std::memcmp(&raw[24], version, 8) == 0; }
    // Device functions 1 to imageCount - 1 have an image; 0 when the layout is unknown.
    int functionCount() const { return imageCount > 0 ? imageCount - 1 : 0; }
};

// The Bluetooth block: the header of a module configuration image, values already swapped.
struct ROMHEAD {
    std::array<std::uint8_t, kHeaderSize> raw{};
    std::uint32_t base = 0;         // offset of the EEPROM contents in the image (low 16 bits used)
    std::uint32_t size = 0;         // bytes of EEPROM contents
    std::uint32_t bdAddrAt = 0;     // EEPROM address of the BD address field (low 16 bits used)
    std::uint32_t bdAddrLength = 0;
    std::uint32_t nameAt = 0;       // EEPROM address of the device-name field (low 16 bits used)
    std::uint32_t nameLength = 0;

    bool parse(const std::uint8_t* bytes) {
        if (!hasMarker(bytes, kRomHeadMarker)) return false;
        std::memcpy(raw.data(), bytes, kHeaderSize);
        base = getSwapped32(&raw[40]);
        size = getSwapped32(&raw[44]);
        bdAddrAt = getSwapped32(&raw[48]);
        bdAddrLength = getSwapped32(&raw[52]);
        nameAt = getSwapped32(&raw[64]);
        nameLength = getSwapped32(&raw[68]);
        return true;
    }
    bool eepromLayoutIs(const char* version) const { return std::memcmp(&raw[24], version, 8) == 0; }
};

// The 128-byte header of the configuration block, little-endian.
struct USER0_HDR {
    static constexpr char kSignature[] = "BTC CONFIX";
    static constexpr std::size_t kSignatureCompared = 10;

    std::array<std::uint8_t, 12> signature{};
    std::uint16_t checkFlag = 0;
    std::uint16_t formatVersion = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t reserved24 = 0;
    std::uint32_t dataChecksum = 0;
    std::array<std::uint8_t, 96> reserved32{};

    static USER0_HDR fromBytes(std::span<const std::uint8_t, kHeaderSize> bytes) {
        USER0_HDR h;
        std::memcpy(h.signature.data(), bytes.data(), h.signature.size());
        h.checkFlag = static_cast<std::uint16_t>(bytes[12] | bytes[13] << 8);
        h.formatVersion = static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);
        h.dataOffset = get32(&bytes[16]);
        h.dataSize = get32(&bytes[20]);
        h.reserved24 = get32(&bytes[24]);
        h.dataChecksum = get32(&bytes[28]);
        std::memcpy(h.reserved32.data(), &bytes[32], h.reserved32.size());
        return h;
    }
    void toBytes(std::span<std::uint8_t, kHeaderSize> bytes) const {
        std::memcpy(bytes.data(), signature.data(), signature.size());
        bytes[12] = static_cast<std::uint8_t>(checkFlag);
        bytes[13] = static_cast<std::uint8_t>(checkFlag >> 8);
        bytes[14] = static_cast<std::uint8_t>(formatVersion);
        bytes[15] = static_cast<std::uint8_t>(formatVersion >> 8);
        put32(&bytes[16], dataOffset);
        put32(&bytes[20], dataSize);
        put32(&bytes[24], reserved24);
        put32(&bytes[28], dataChecksum);
        std::memcpy(&bytes[32], reserved32.data(), reserved32.size());
    }
    bool hasSignature() const { return std::memcmp(signature.data(), kSignature, kSignatureCompared) == 0; }

private:
    static std::uint32_t get32(const std::uint8_t* at) {
        return static_cast<std::uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | std::uint32_t{at[3]} << 24;
    }
    static void put32(std::uint8_t* at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> 8 * i);
    }
};

}  // namespace tw::flash

// The user areas by kind; user area N means the bytes of kind N.
enum USERDATA : std::uint32_t {
    USERDATA_HEADER = 0,  // the header sector of user block 0 (writing it erases the rest of the block)
    USERDATA_CONFIG = 1,  // user block 0, written whole, read without its header sector
    USERDATA_BLOCK1 = 2,
    USERDATA_BLOCK2 = 3,
    USERDATA_BLOCK3 = 4,
};

// The dongle's device function: which module configuration image its EEPROM holds.
enum DEVFUNC : std::uint32_t { DEVFUNC_1 = 1, DEVFUNC_2 = 2, DEVFUNC_3 = 3, DEVFUNC_4 = 4 };
