#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sim/SimTypes.h"

namespace tw::sim {

// What the factory writes into a new dongle's serial flash. The defaults give a complete image: table of
// contents, firmware, disk region, user-saver region (header and four module configuration images, each
// a ROMHEAD block followed by the EEPROM contents) and empty user blocks at its end.
struct FlashLayoutOptions {
    bool blank = false;                       // leave every byte 0xFF, no structures at all
    std::uint32_t userEnd = 0x400000;         // U: end of the user blocks and of the user-saver region
    std::uint32_t userSaverSize = 0x30000;    // the user-saver region is [U - size, U)
    std::string userSaverVersion = "001.1000";  // or "001.0000" (three device functions)
    std::uint32_t accessLimit = 4096;         // table of contents bytes 48-51
    std::uint32_t firmwareSize = 0x40000;     // region 1, right behind the table of contents' block
    std::uint32_t diskSize = 0x800000;        // region 3: the size of the disk the PC sees
    // ROMHEAD of every module image.
    std::string eepromLayoutVersion = "00010000";
    std::uint16_t eepromContentSize = 0x400;  // bytes copied into the EEPROM by a device-function change
    std::uint16_t bdAddrAt = 0x0010;          // EEPROM address of the BD address field
    std::uint32_t bdAddrLength = 6;
    std::uint16_t nameAt = 0x0030;            // EEPROM address of the device-name field
    std::uint32_t nameLength = 16;
};

struct DongleOptions {
    InterfaceVersion version = InterfaceVersion::V21;
    FlashLayoutOptions flash;
    std::size_t eepromSize = 2048;            // bytes; a multiple of the 64-byte page
    BdAddr address{0x01, 0x00, 0x5E, 0x77, 0x0A, 0x00};  // the dongle's own address, kept in its EEPROM
    std::string name = "Tarnwick";            // the Bluetooth name kept in its EEPROM
    std::uint8_t flashId[3] = {0xA1, 0x40, 0x16};  // JEDEC manufacturer, type, capacity (32 Mbit)

    // Firmware timing, in virtual time.
    std::uint32_t moduleStartMs = 120;        // from release of reset until the status word reports running
    std::uint32_t settleMs = 150;             // bit 7 of the status word after a connection comes up
    std::uint32_t connectPolls = 2;           // not-done replies a connect command gives before it completes
    std::uint32_t replyLatencyUs = 0;         // added to every reply's arrival time

    // By default the module's EEPROM takes writes only while the module is held in reset.
    bool eepromWritableWhileRunning = false;

    // Memory that holds the flash (4 MiB) and the EEPROM (eepromSize bytes), e.g. mapped image files; the
    // caller keeps it alive as long as the dongle. Empty: the dongle allocates its own. When given, it is
    // taken as it stands unless formatStorage asks for a fresh factory image.
    std::span<std::uint8_t> flashStorage{};
    std::span<std::uint8_t> eepromStorage{};
    bool formatStorage = false;
};

}  // namespace tw::sim
