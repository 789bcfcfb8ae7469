#include "lib/device/TWDevV14.h"

#include <algorithm>
#include <cstring>

#include "lib/device/TWDevBlock.h"

using namespace tw::dev;

namespace {

constexpr char kMailMarker[] = "TOVAK TECHNOLOGY - SFM Data TxRx";
constexpr std::size_t kMarkerSize = 32;
static_assert(sizeof kMailMarker == kMarkerSize + 1);
constexpr std::size_t kTrailerAt = 480;
constexpr std::size_t kDataAt = 128;
constexpr std::size_t kDataSize = 256;

enum MailCommand : std::uint16_t {
    kProgFirstHalf = 0,
    kProgSecondHalf = 1,
    kProgCommit = 2,
    kEraseSector = 3,
    kEraseChip = 4,
    kClockDivider = 5,
    kReadSector = 8,
    kStatus = 9,
    kFlashId = 10,
};

bool marked(const std::uint8_t* block) {
    return std::memcmp(block, kMailMarker, kMarkerSize) == 0 &&
           std::memcmp(block + kTrailerAt, kMailMarker, kMarkerSize) == 0;
}

}  // namespace

CTWDevV14::CTWDevV14(tw::sys::IClock& clock) : CTWDevV10(clock, 1, "- Tarnwick Interface Ver 1.4 -") {}

// The dongle's disk is the one whose sector 8 shows the mailbox marker once the dongle has switched modes.
bool CTWDevV14::SFOpen() {
    UMSSelectMode();
    tw::disk::IDiskPort& port = tw::disk::processDiskPort();
    for (const std::string& path : port.removableDisks()) {
        std::unique_ptr<tw::disk::IDisk> disk = port.open(path);
        if (!disk) continue;
        std::uint8_t block[kSectorSize];
        const long read = disk->readAt(std::uint64_t{kMarkerSector} * kSectorSize, block, kSectorSize);
        if (read != static_cast<long>(kSectorSize) || !marked(block)) continue;
        // Nobody else may use the disk while it carries commands. Not getting it alone is a failure here,
        // not a success that leaves every later command without a disk.
        if (!disk->lockExclusive()) return fail(kErrNoHandle);
        m_hDisk = std::move(disk);
        return true;
    }
    return fail(kErrNoDisk);
}

bool CTWDevV14::sendMail(std::uint32_t diskSector, std::uint16_t command, std::uint16_t argument,
                         const std::uint8_t* data) {
    std::uint8_t block[kSectorSize] = {};
    std::memcpy(block, kMailMarker, kMarkerSize);
    std::memcpy(block + kTrailerAt, kMailMarker, kMarkerSize);
    putWord(block, 16, command);   // byte 32
    putWord(block, 17, argument);  // byte 34
    if (data) std::memcpy(block + kDataAt, data, kDataSize);
    return UMSWriteSector(diskSector, block);
}

bool CTWDevV14::receiveMail(std::uint32_t diskSector, Sector block) {
    if (!UMSReadSector(diskSector, block)) return false;
    return marked(block.data()) ? true : fail(kErrDisk);
}

bool CTWDevV14::SFGetID(std::uint8_t* buffer, std::uint16_t length) {
    std::uint8_t reply[kSectorSize];
    if (!sendMail(kMailboxSector, kFlashId, 0) || !receiveMail(kMailboxSector, reply)) return false;
    std::memcpy(buffer, reply + kDataAt, std::min<std::size_t>(length, kSectorSize - kDataAt));
    return true;
}

bool CTWDevV14::SFGetStatus(std::uint8_t& status) {
    std::uint8_t reply[kSectorSize];
    if (!sendMail(kMailboxSector, kStatus, 0) || !receiveMail(kMailboxSector, reply)) return false;
    status = reply[kDataAt];
    return true;
}

bool CTWDevV14::SFSetClkDiv(std::uint16_t divider) {
    return sendMail(kMailboxSector, kClockDivider, divider & 0xFF);
}

bool CTWDevV14::SFEraseChip() { return sendMail(kMailboxSector, kEraseChip, 0); }

bool CTWDevV14::SFEraseSect(std::uint32_t sector) {
    return sendMail(kMailboxSector, kEraseSector, static_cast<std::uint16_t>(sector));
}

bool CTWDevV14::SFProgSect(std::uint32_t sector, ConstSector data) {
    return sendMail(kMailboxSector, kProgFirstHalf, 0, data.data()) &&
           sendMail(kMailboxSecondSector, kProgSecondHalf, 0, data.data() + kDataSize) &&
           sendMail(kMailboxSector, kProgCommit, static_cast<std::uint16_t>(sector));
}

bool CTWDevV14::SFReadSect(std::uint32_t sector, Sector data) {
    std::uint8_t reply[kSectorSize];
    if (!sendMail(kMailboxSector, kReadSector, static_cast<std::uint16_t>(sector))) return false;
    if (!receiveMail(kMailboxSector, reply)) return false;
    std::memcpy(data.data(), reply + kDataAt, kDataSize);
    if (!receiveMail(kMailboxSecondSector, reply)) return false;
    std::memcpy(data.data() + kDataSize, reply + kDataAt, kDataSize);
    return true;
}
