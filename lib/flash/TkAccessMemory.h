#pragma once

#include <cstdint>
#include <functional>

#include "lib/flash/FlashLayout.h"
#include "lib/base/TWDevTypes.h"
#include "lib/device/TWDevice.h"

// The dongle's flash structures and module EEPROM, per device index: reads the table of contents, the
// user-saver header and the Bluetooth block once (RefreshMemInfo), then moves the user blocks, the
// Bluetooth name and address, and the module configuration images. Results are true on success; a device
// failure leaves its error in the device set.
//
// Only device indices 0 to kMaxRecords - 1 have a record; operations on others fail. A record stays when
// the device set is re-opened: a different dongle at the same index needs a fresh RefreshMemInfo.
//
// Threads: no lock; one thread at a time (the settings, update and restore actions).
class CTkAccMem {
public:
    static constexpr int kMaxRecords = 4;
    static constexpr int kWriteAttempts = 5;
    static constexpr int kReadAttempts = 5;
    static constexpr std::uint32_t kRetryDelayMs = 500;
    static constexpr std::uint32_t kMaxNameLength = 16;
    static constexpr std::uint32_t kMaxAddrLength = 6;
    // EEPROM reads of the identity and of a page about to be rewritten, and flash reads of the layout and
    // of a module image: what is read counts once two reads in a row agree, so one disturbed read is never
    // taken for the contents (nor written back, nor steers a write).
    static constexpr int kSteadyReadAttempts = 4;

    // Percent done, 0 to 100.
    using Progress = std::function<void(int percent)>;

    // The dongle's Bluetooth identity: its name (zeros after its end) and address.
    struct Identity {
        std::uint8_t name[kMaxNameLength] = {};
        BDAddr addr{};
    };

    static CTkAccMem& getInstance();

    explicit CTkAccMem(CTWDevice& devices) : m_devices(devices) {}
    CTkAccMem(const CTkAccMem&) = delete;
    CTkAccMem& operator=(const CTkAccMem&) = delete;

    bool enableI2C(std::uint16_t index, bool on);
    // True when the table of contents, the user-saver header and the Bluetooth block were all found.
    bool RefreshMemInfo(std::uint16_t index);
    bool isGetDevInfo(std::uint16_t index) const;

    // Clears the first 16 bytes of name (length must be at least 16) and copies the name field, at most
    // 16 bytes. An empty name is replaced by the first 8 characters of language string 109.
    bool GetDeviceName(std::uint16_t index, std::uint8_t* name, std::uint32_t length);
    // Writes the name up to its first zero byte and zeros behind it, at most the field's length, and
    // verifies every page written.
    bool SetDeviceName(std::uint16_t index, const std::uint8_t* name, std::uint32_t size);
    bool GetMacAddr(std::uint16_t index, BDAddr& addr);
    bool SetMacAddr(std::uint16_t index, const BDAddr& addr);
    // Copies the configuration image of device function 1 to 4 into the EEPROM and verifies it. With an
    // identity, its name and address are put into the image's fields before the first page is programmed,
    // so that however far the copy gets, the EEPROM never holds the image's placeholders instead.
    bool ChangeBCMRom(std::uint16_t index, std::uint32_t function, const Progress& progress,
                      const Identity* identity = nullptr);

    // offset counts from the start of the four user blocks (U - 16384); the block holding it is erased
    // and rewritten with zeros before the data, its first sector last.
    bool SaveUserData(std::uint16_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length);
    bool LoadUserData(std::uint16_t index, std::uint32_t offset, std::uint8_t* data, std::uint32_t length);

    // Writes a name (zeros behind it to the field's end) and an address into the fields the header gives,
    // in the EEPROM contents of an image (they start at EEPROM address 0). False, with nothing written,
    // when a field does not lie within the contents or the address field is longer than an address.
    static bool PutIdentity(const tw::flash::ROMHEAD& head, std::span<const std::uint8_t> name,
                            const BDAddr& addr, std::span<std::uint8_t> contents);

    // The Bluetooth block of the device's record, or null while it has none.
    const tw::flash::ROMHEAD* romHead(std::uint16_t index) const;
    const tw::flash::TableOfContents* tableOfContents(std::uint16_t index) const;
    // Where the EEPROM contents of device function 1 to 4 lie in the flash, and how many bytes they are;
    // false when the loaded record has no such image.
    bool imageContents(std::uint16_t index, std::uint32_t function, std::uint32_t& address, std::uint32_t& count) const;

private:
    struct Record {
        bool loaded = false;
        bool tocValid = false;
        bool userSaverValid = false;
        bool romHeadValid = false;
        tw::flash::TableOfContents toc;
        tw::flash::UserSaverHeader userSaver;
        tw::flash::ROMHEAD romHead;
    };
    // The block an access falls into and the access's offset inside it; false when the access is refused.
    struct BlockAccess {
        std::uint32_t firstSector = 0;
        std::uint32_t inBlock = 0;
        std::uint32_t sectors = 0;  // from the block's start to the access's end
    };

    Record* record(std::uint16_t index);
    const Record* loadedRecord(std::uint16_t index) const;
    // The loaded record when a dongle is attached and its EEPROM layout is the one whose name and
    // address fields we know.
    const Record* identityRecord(std::uint16_t index) const;
    bool userAccess(std::uint16_t index, std::uint32_t offset, std::uint32_t length, BlockAccess& access) const;
    // Reads count bytes from flash byte address into out, a sector at a time.
    bool readFlash(std::uint16_t index, std::uint32_t address, std::uint8_t* out, std::uint32_t count);
    // An EEPROM page as two reads in a row give it (kSteadyReadAttempts reads at most).
    bool readSteadyPage(std::uint16_t index, std::uint16_t address, std::uint8_t* out);
    // Flash bytes as two reads in a row give them.
    bool readSteadyFlash(std::uint16_t index, std::uint32_t address, std::uint8_t* out, std::uint32_t count);
    // A field of the EEPROM, which may run into the next page.
    bool readField(std::uint16_t index, std::uint16_t address, std::uint8_t* out, std::uint32_t length);

    bool writeField(std::uint16_t index, std::uint16_t address, std::uint32_t fieldLength, const std::uint8_t* data,
                    std::uint32_t length);

    CTWDevice& m_devices;
    Record m_records[kMaxRecords];
};
