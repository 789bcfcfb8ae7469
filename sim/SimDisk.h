#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/SimFlash.h"

namespace tw::sim {

// The USB disk of a 1.x dongle, as a disk port sees it, following the media state its firmware's disk
// commands set:
// - the FAT volume kept in flash region 2 (the disk is as long as region 3 says; sectors beyond the stored
//   part read as zeros and keep nothing); the regions are those of the table of contents when the
//   firmware started, so rewriting the flash does not move the disk under the updater's feet;
// - no medium after "media off";
// - on interface 1.0, after "select mode" and "media on", the command window: 0xFFFFFFFF sectors whose
//   numbers carry serial-flash commands (0x2xxxx read or program a flash sector, 0x3xxxx erase its block,
//   0x40000 erase the chip, 0x40001 status, 0x40002 the flash's ID, 0x5xxxx clock divider);
// - on interface 1.4, after "select mode", the volume with the mailbox: sector 8 shows the marker block,
//   sectors 16 and 17 take requests and hold replies between the two 32-byte markers.
// Memory faults are scripted in the dongle's fault script with group kFaultGroup and, as command, the
// mailbox command (1.4) or the window sector's high word (1.0); transfer faults are switches here.
// Thread contract: every call takes the owning dongle's lock.
class SimDisk {
public:
    static constexpr std::size_t kSectorSize = 512;
    static constexpr std::uint64_t kCommandWindowLength = 0x1FFFFFFFE00;
    static constexpr std::uint16_t kFaultGroup = 0x0D;

    struct Faults {
        bool stayPresent = false;         // "media off" leaves the disk in place
        bool refuseWrites = false;        // every write is refused for lack of access (EACCES)
        bool shortTransfers = false;      // every transfer moves half a sector
        bool damageReplyTrailer = false;  // mailbox replies carry a damaged trailing marker
        bool inUse = false;               // the exclusive lock is refused (a mounted file system)
    };
    struct Access {
        bool write;
        std::uint64_t sector;
        std::array<std::uint8_t, kSectorSize> block;
    };

    SimDisk(std::recursive_mutex& lock, SimFlash& flash, SimFaults& faults, bool exists, bool v14,
            const std::uint8_t* flashId);

    void setFaults(const Faults& faults);
    // The last 4096 sector transfers since the last clear, oldest first.
    std::vector<Access> accesses() const;
    void clearAccesses();
    std::uint8_t lastClockDivider() const;
    bool commandMode() const;  // the 1.0 window or the 1.4 mailbox is up
    bool present() const;      // a medium is in

    // Results as in tw::disk::IDisk: bytes on the medium (0 without one); bytes moved or a negative errno.
    std::uint64_t length() const;
    long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size);
    long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    // The disk for one handle alone, as a block device opened exclusively: a token (not 0) to give it
    // back with, or 0 while another handle holds it or the inUse switch is on. Other handles may still
    // read and write, as they may on the system's disk. A restart of the firmware frees it.
    std::uint64_t lockExclusive();
    void unlockExclusive(std::uint64_t token);

    // The firmware's side: the disk commands of HID group 3, and a (re)start, which reads the flash's
    // table of contents.
    void selectMode();
    void setMedia(bool on);
    void reset();

private:
    using Sector = std::array<std::uint8_t, kSectorSize>;
    struct Volume {
        std::uint32_t address = 0;  // of the stored part in the flash
        std::uint64_t stored = 0;   // sectors
        std::uint64_t total = 0;    // sectors the PC sees
    };
    void log(bool write, std::uint64_t sector, const std::uint8_t* block);
    void readSector(std::uint64_t sector, std::uint8_t* out);
    void writeSector(std::uint64_t sector, const std::uint8_t* data);
    void readWindow(std::uint64_t sector, std::uint8_t* out);
    void writeWindow(std::uint64_t sector, const std::uint8_t* data);
    void mailbox(std::uint64_t sector, const std::uint8_t* data);

    std::recursive_mutex& m_lock;
    SimFlash& m_flash;
    SimFaults& m_faults;
    const bool m_exists;
    const bool m_v14;
    std::array<std::uint8_t, 3> m_flashId;
    Faults m_switches;
    std::deque<Access> m_accesses;
    Volume m_volume;  // read from the table of contents when the firmware starts, as the dongle does
    bool m_present = true;
    bool m_selected = false;
    bool m_window = false;
    bool m_mailbox = false;
    std::uint8_t m_clockDivider = 0;
    std::uint64_t m_holder = 0;  // token of the handle that has the disk alone; 0: nobody
    std::uint64_t m_nextToken = 1;
    Sector m_program{};  // the flash sector the mailbox collects in two halves
    std::array<Sector, 2> m_reply{};
};

}  // namespace tw::sim
