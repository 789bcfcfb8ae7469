#include "lib/device/TWDevV10.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "lib/device/TWDevBlock.h"

using namespace tw::dev;

namespace {

constexpr std::uint16_t kMarker = 0x2ABF;
constexpr char kSignature[] = "-- TOVAK Smart Keyboard/Mouse --";
static_assert(sizeof kSignature == 33);

enum Group : std::uint16_t { kGeneral = 0, kModule = 1, kFlash = 2, kDisk = 3, kEeprom = 4 };

// A request block: marker, group and command set, every other byte 0.
struct Request {
    std::uint8_t bytes[CTWDevV10::kBlockSize]{};
    Request(Group group, std::uint16_t command) {
        putWord(bytes, 0, kMarker);
        putWord(bytes, 2, group);
        putWord(bytes, 3, command);
    }
    void set(std::size_t word, std::uint16_t value) { putWord(bytes, word, value); }
    void setSector(std::uint32_t sector) {
        set(4, static_cast<std::uint16_t>(sector >> 16));
        set(5, static_cast<std::uint16_t>(sector));
    }
};

}  // namespace

CTWDevV10::CTWDevV10(tw::sys::IClock& clock) : CTWDevV10(clock, 0, "- Tarnwick Interface Ver 1.0 -") {}

CTWDevV10::CTWDevV10(tw::sys::IClock& clock, std::uint16_t version, const char* info)
    : CTWDevVIf(clock), m_version(version), m_info(info) {}

bool CTWDevV10::HIDTxData(tw::hid::IHidDevice* handle, ConstBlock block) {
    std::uint8_t report[kBlockSize + 1];
    report[0] = 0;
    std::memcpy(report + 1, block.data(), kBlockSize);
    if (handle->sendFeatureReport(report, sizeof report) < 0) return fail(kErrTransfer);
    return true;
}

bool CTWDevV10::HIDRxData(tw::hid::IHidDevice* handle, Block block) {
    std::uint8_t report[kBlockSize + 1] = {0};
    // A short block would leave stale bytes behind, so it counts as not fetched.
    if (handle->getFeatureReport(report, sizeof report) != static_cast<int>(sizeof report)) {
        return fail(kErrTransfer);
    }
    std::memcpy(block.data(), report + 1, kBlockSize);
    if (getWord(block.data(), 0) != kMarker) return fail(kErrMarker);
    return true;
}

bool CTWDevV10::TxCommand(tw::hid::IHidDevice* handle, ConstBlock request) {
    std::uint8_t device[kBlockSize];
    for (int attempt = 0; attempt < kReadyAttempts; ++attempt) {
        if (!HIDRxData(handle, device)) return false;
        if (getWord(device, 3) < getWord(device, 2)) return HIDTxData(handle, request);
        m_clock.waitNextTick();
    }
    return fail(kErrTimeout);
}

bool CTWDevV10::TxRxCommand(tw::hid::IHidDevice* handle, Block request) {
    if (!TxCommand(handle, request)) return false;
    for (int attempt = 0; attempt < kCompleteAttempts; ++attempt) {
        if (!HIDRxData(handle, request)) return false;
        if (getWord(request.data(), 3) == 0) return true;
        m_clock.waitNextTick();
    }
    return fail(kErrTimeout);
}

bool CTWDevV10::GetSignature(tw::hid::IHidDevice* handle, std::span<std::uint8_t, 32> signature) {
    Request request(kGeneral, 0x0000);
    if (!TxRxCommand(handle, request.bytes)) return false;
    std::memcpy(signature.data(), request.bytes + 8, signature.size());
    return true;
}

bool CTWDevV10::GetVersion(tw::hid::IHidDevice* handle, std::uint16_t& version) {
    Request request(kDisk, 0x0000);
    if (!TxRxCommand(handle, request.bytes)) return false;
    version = getWord(request.bytes, 4);
    return true;
}

bool CTWDevV10::IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>& candidate) {
    if (!candidate) return fail(kErrNoHandle);
    std::uint8_t signature[32];
    std::uint16_t version = 0;
    if (!GetSignature(candidate.get(), signature)) return false;
    if (!GetVersion(candidate.get(), version)) return false;
    if (std::memcmp(signature, kSignature, sizeof signature) != 0 || version != m_version) {
        return fail(kErrRejected);
    }
    m_hHandle = std::move(candidate);
    return true;
}

bool CTWDevV10::GetDeviceInfo(InfoText text) { return writeInfo(text, m_info); }

bool CTWDevV10::DSPReset() {
    if (!m_hHandle) return fail(kErrNoHandle);
    return TxCommand(m_hHandle.get(), Request(kGeneral, 0x8000).bytes);
}

bool CTWDevV10::BCMReset(std::uint16_t mode) {
    if (!m_hHandle) return fail(kErrNoHandle);
    return TxCommand(m_hHandle.get(), Request(kModule, static_cast<std::uint16_t>(0x8200 | (mode & 1))).bytes);
}

bool CTWDevV10::BCMGetStatus(BTState& status) {
    if (!m_hHandle) return fail(kErrNoHandle);
    std::uint8_t block[kBlockSize];
    if (!HIDRxData(m_hHandle.get(), block)) return false;
    std::array<std::uint8_t, kStateSize> record;
    std::memcpy(record.data(), block + 48, record.size());
    status = BTState::fromBytes(record);
    return true;
}

bool CTWDevV10::BCMTxCommand(std::uint16_t count, const std::uint16_t* words) {
    if (!m_hHandle) return fail(kErrNoHandle);
    if (count > kMaxCommandWords) return fail(kErrTooManyWords);
    Request request(kModule, static_cast<std::uint16_t>(0x8000 | count));
    for (std::uint16_t i = 0; i < count; ++i) request.set(4 + i, words[i]);
    return TxCommand(m_hHandle.get(), request.bytes);
}

bool CTWDevV10::SFMEraseChip() {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request request(kFlash, 0x8300);
    return TxRxCommand(m_hHandle.get(), request.bytes);
}

bool CTWDevV10::SFMEraseSect(std::uint32_t sector) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request request(kFlash, 0x8310);
    request.setSector(sector);
    return TxRxCommand(m_hHandle.get(), request.bytes);
}

// The sector comes out in sixteen 32-byte pieces once the device has fetched it.
bool CTWDevV10::SFMReadSect(std::uint32_t sector, Sector data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request fetch(kFlash, 0x8100);
    fetch.setSector(sector);
    if (!TxCommand(m_hHandle.get(), fetch.bytes)) return false;
    for (std::uint16_t i = 0; i < 16; ++i) {
        Request piece(kFlash, i);
        if (!TxRxCommand(m_hHandle.get(), piece.bytes)) return false;
        std::memcpy(data.data() + 32 * i, piece.bytes + 8, 32);
    }
    return true;
}

bool CTWDevV10::SFMProgSect(std::uint32_t sector, ConstSector data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    for (std::uint16_t i = 0; i < 16; ++i) {
        Request piece(kFlash, static_cast<std::uint16_t>(0x8000 | i));
        std::memcpy(piece.bytes + 8, data.data() + 32 * i, 32);
        if (!TxCommand(m_hHandle.get(), piece.bytes)) return false;
    }
    Request commit(kFlash, 0x8200);
    commit.setSector(sector);
    return TxRxCommand(m_hHandle.get(), commit.bytes);
}

bool CTWDevV10::EEPEnable(std::int8_t enable) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request request(kEeprom, 0x8021);
    request.set(4, static_cast<std::uint16_t>(enable));
    return TxCommand(m_hHandle.get(), request.bytes);
}

bool CTWDevV10::EEPProgPage(std::uint16_t address, ConstPage data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request first(kEeprom, 0x8010);
    std::memcpy(first.bytes + 8, data.data(), 32);
    if (!TxCommand(m_hHandle.get(), first.bytes)) return false;
    Request second(kEeprom, 0x8111);
    std::memcpy(second.bytes + 8, data.data() + 32, 32);
    second.set(20, address & 0xFFC0);
    return TxCommand(m_hHandle.get(), second.bytes);
}

bool CTWDevV10::EEPReadPage(std::uint16_t address, Page data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request first(kEeprom, 0x0110);
    first.set(4, address & 0xFFC0);
    if (!TxRxCommand(m_hHandle.get(), first.bytes)) return false;
    std::memcpy(data.data(), first.bytes + 8, 32);
    Request second(kEeprom, 0x0011);
    if (!TxRxCommand(m_hHandle.get(), second.bytes)) return false;
    std::memcpy(data.data() + 32, second.bytes + 8, 32);
    return true;
}

bool CTWDevV10::UMSSelectMode() {
    if (!m_hHandle) return fail(kErrNoHandle);
    return TxCommand(m_hHandle.get(), Request(kDisk, 0x8021).bytes);
}

bool CTWDevV10::UMSSetMedia(std::uint8_t flag) {
    if (!m_hHandle) return fail(kErrNoHandle);
    return TxCommand(m_hHandle.get(), Request(kDisk, static_cast<std::uint16_t>(0x8010 | (flag & 1))).bytes);
}

bool CTWDevV10::UMSWriteSector(std::uint32_t diskSector, ConstSector data) {
    if (!m_hDisk) return fail(kErrNoHandle);
    const long written = m_hDisk->writeAt(std::uint64_t{diskSector} * kSectorSize, data.data(), kSectorSize);
    if (written == -EACCES || written == -EPERM || written == -EROFS) return fail(kErrDiskAccess);
    return written == static_cast<long>(kSectorSize) ? true : fail(kErrDisk);
}

bool CTWDevV10::UMSReadSector(std::uint32_t diskSector, Sector data) {
    if (!m_hDisk) return fail(kErrNoHandle);
    const long read = m_hDisk->readAt(std::uint64_t{diskSector} * kSectorSize, data.data(), kSectorSize);
    return read == static_cast<long>(kSectorSize) ? true : fail(kErrDisk);
}

namespace {

struct Candidate {
    std::string path;
    bool gone = false;
};

bool listed(const std::vector<std::string>& disks, const std::string& path) {
    for (const std::string& disk : disks) {
        if (disk == path) return true;
    }
    return false;
}

// The length of a removable disk as it is now; 0 when it is absent, cannot be opened or has no medium.
std::uint64_t lengthNow(tw::disk::IDiskPort& port, const std::vector<std::string>& disks, const std::string& path,
                        std::unique_ptr<tw::disk::IDisk>* keep = nullptr) {
    if (!listed(disks, path)) return 0;
    std::unique_ptr<tw::disk::IDisk> disk = port.open(path);
    if (!disk) return 0;
    const std::uint64_t length = disk->length();
    if (keep) *keep = std::move(disk);
    return length;
}

void waitTicks(tw::sys::IClock& clock, int ticks) {
    for (int i = 0; i < ticks; ++i) clock.waitNextTick();
}

}  // namespace

// The dongle's disk is the one that vanishes when its media is switched off and comes back as the
// command window once the dongle has switched modes.
bool CTWDevV10::SFOpen() {
    if (!m_hHandle) return fail(kErrNoHandle);
    tw::disk::IDiskPort& port = tw::disk::processDiskPort();
    std::vector<Candidate> candidates;
    std::vector<std::string> disks = port.removableDisks();
    for (const std::string& path : disks) {
        if (lengthNow(port, disks, path) != 0) candidates.push_back({path});
    }
    if (candidates.empty()) return fail(kErrNoDisk);

    UMSSetMedia(0);
    bool someGone = false;
    for (int pass = 0; pass < kVanishPasses && !someGone; ++pass) {
        waitTicks(m_clock, 100);
        disks = port.removableDisks();
        for (Candidate& candidate : candidates) {
            if (!candidate.gone && lengthNow(port, disks, candidate.path) == 0) candidate.gone = someGone = true;
        }
    }
    if (!someGone) {
        UMSSetMedia(1);  // the disk comes back as it was
        return fail(kErrNoDisk);
    }

    UMSSelectMode();
    UMSSetMedia(1);
    for (int pass = 0; pass < kReturnPasses; ++pass) {
        waitTicks(m_clock, 10);
        disks = port.removableDisks();
        for (const Candidate& candidate : candidates) {
            std::unique_ptr<tw::disk::IDisk> disk;
            if (candidate.gone && lengthNow(port, disks, candidate.path, &disk) == kCommandWindowLength) {
                m_hDisk = std::move(disk);
                return true;
            }
        }
    }
    return fail(kErrNoDisk);
}

void CTWDevV10::SFClose() { m_hDisk.reset(); }

namespace {

// Command-window sectors of interface 1.0: the sector number carries the command.
constexpr std::uint32_t kWindowFlash = 0x20000;
constexpr std::uint32_t kWindowErase = 0x30000;
constexpr std::uint32_t kWindowChip = 0x40000;
constexpr std::uint32_t kWindowStatus = 0x40001;
constexpr std::uint32_t kWindowId = 0x40002;
constexpr std::uint32_t kWindowClock = 0x50000;

}  // namespace

bool CTWDevV10::SFGetID(std::uint8_t* buffer, std::uint16_t length) {
    std::uint8_t sector[kSectorSize];
    if (!UMSReadSector(kWindowId, sector)) return false;
    std::memcpy(buffer, sector, std::min<std::size_t>(length, kSectorSize));
    return true;
}

bool CTWDevV10::SFGetStatus(std::uint8_t& status) {
    std::uint8_t sector[kSectorSize];
    if (!UMSReadSector(kWindowStatus, sector)) return false;
    status = sector[0];
    return true;
}

bool CTWDevV10::SFSetClkDiv(std::uint16_t divider) {
    const std::uint8_t ignored[kSectorSize] = {};
    return UMSWriteSector(kWindowClock | (divider & 0xFF), ignored);
}

bool CTWDevV10::SFEraseChip() {
    const std::uint8_t ignored[kSectorSize] = {};
    return UMSWriteSector(kWindowChip, ignored);
}

bool CTWDevV10::SFEraseSect(std::uint32_t sector) {
    const std::uint8_t ignored[kSectorSize] = {};
    return UMSWriteSector(kWindowErase | (sector & 0xFFFF), ignored);
}

bool CTWDevV10::SFProgSect(std::uint32_t sector, ConstSector data) {
    return UMSWriteSector(kWindowFlash | (sector & 0xFFFF), data);
}

bool CTWDevV10::SFReadSect(std::uint32_t sector, Sector data) {
    return UMSReadSector(kWindowFlash | (sector & 0xFFFF), data);
}
