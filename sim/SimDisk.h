#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/SimDongle.h"

namespace tw::sim {

// A 1.x dongle's USB disk as the PC sees it, following the media state its firmware's disk commands set:
// - the ordinary volume (diskSize bytes): the sectors the flash's disk region stores (the factory's FAT
//   volume) come from and go to the flash, the others are kept here and read as zeros until written;
// - no medium after "media off";
// - on interface 1.0, after "select mode" and "media on", the command window: 0xFFFFFFFF sectors whose
//   numbers carry serial-flash commands (0x2xxxx read or program a flash sector, 0x3xxxx erase its block,
//   0x40000 erase the chip, 0x40001 status, 0x40002 the flash's ID, 0x5xxxx clock divider);
// - on interface 1.4, after "select mode", the volume with the mailbox: sector 8 shows the marker block,
//   sectors 16 and 17 take requests and hold replies between the two 32-byte markers.
// Faults for tests are switches on the disk. Thread contract: one mutex guards the disk's own state; the
// flash and the dongle take their own lock.
class SimDisk {
public:
    static constexpr std::size_t kSectorSize = 512;
    static constexpr std::uint64_t kCommandWindowLength = 0x1FFFFFFFE00;

    struct Faults {
        bool stayPresent = false;       // "media off" leaves the volume in place
        bool refuseWrites = false;      // every write is refused for lack of access (EACCES)
        bool shortTransfers = false;    // every transfer moves half a sector
        bool damageReplyTrailer = false;  // mailbox replies carry a damaged trailing marker
        bool inUse = false;             // the exclusive lock is refused (a mounted file system)
    };
    struct Access {
        bool write;
        std::uint64_t sector;
        std::array<std::uint8_t, kSectorSize> block;
    };

    explicit SimDisk(SimDongle& dongle);

    SimDongle& dongle() { return m_dongle; }
    void setFaults(const Faults& faults);
    // Every sector transfer since the last clear, oldest first.
    std::vector<Access> accesses() const;
    void clearAccesses();
    std::uint8_t lastClockDivider() const;

    // Results as in tw::disk::IDisk.
    std::uint64_t length() const;
    long read(std::uint64_t offset, std::uint8_t* data, std::size_t size);
    long write(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    bool lockExclusive() const;

private:
    using Sector = std::array<std::uint8_t, kSectorSize>;

    void readWindow(std::uint64_t sector, Sector& out);
    void writeWindow(std::uint64_t sector, const Sector& in);
    bool readMailbox(std::uint64_t sector, Sector& out);
    bool writeMailbox(std::uint64_t sector, const Sector& in);
    Sector markerBlock() const;
    // Flash address of a volume sector the disk region stores, or nothing.
    std::optional<std::uint32_t> storedAt(std::uint64_t sector) const;

    SimDongle& m_dongle;
    mutable std::mutex m_mutex;
    Faults m_faults;
    std::vector<Access> m_accesses;
    std::map<std::uint64_t, Sector> m_volume;
    Sector m_program{};   // the flash sector the mailbox collects in two halves
    Sector m_reply16{};
    Sector m_reply17{};
    std::uint8_t m_clockDivider = 0;
};

}  // namespace tw::sim
