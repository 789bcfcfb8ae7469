#include "sim/SimDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tw::sim {

namespace {

constexpr char kMailboxMarker[] = "TOVAK TECHNOLOGY - SFM Data TxRx";
constexpr std::size_t kMarkerSize = 32;
constexpr std::size_t kTrailerAt = 480;
constexpr std::size_t kDataAt = 128;
constexpr std::size_t kHalf = 256;
constexpr std::uint64_t kMarkerSector = 8;
constexpr std::uint64_t kRequestSector = 16;
constexpr std::uint64_t kSecondSector = 17;

std::uint16_t word(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

}  // namespace

SimDisk::SimDisk(SimDongle& dongle) : m_dongle(dongle) {}

std::optional<std::uint32_t> SimDisk::storedAt(std::uint64_t sector) const {
    // Region 2 of the table of contents: where the disk's stored sectors lie (values high word first).
    const auto entry = m_dongle.flash().bytes(464 + 8 * 2, 8);
    auto swapped = [&](std::size_t at) {
        return std::uint32_t{entry[at]} << 16 | std::uint32_t{entry[at + 1]} << 24 | entry[at + 2] | entry[at + 3] << 8;
    };
    const std::uint32_t address = swapped(0);
    const std::uint32_t size = swapped(4);
    if (sector >= size / kSectorSize || address + size > SimFlash::kSize) return std::nullopt;
    return static_cast<std::uint32_t>(address + sector * kSectorSize);
}

void SimDisk::setFaults(const Faults& faults) {
    std::lock_guard guard(m_mutex);
    m_faults = faults;
}

std::vector<SimDisk::Access> SimDisk::accesses() const {
    std::lock_guard guard(m_mutex);
    return m_accesses;
}

void SimDisk::clearAccesses() {
    std::lock_guard guard(m_mutex);
    m_accesses.clear();
}

std::uint8_t SimDisk::lastClockDivider() const {
    std::lock_guard guard(m_mutex);
    return m_clockDivider;
}

std::uint64_t SimDisk::length() const {
    std::lock_guard guard(m_mutex);
    const SimDongle::DiskMedia media = m_dongle.diskMedia();
    const std::uint64_t volume = m_dongle.options().flash.diskSize;
    if (!m_dongle.plugged()) return 0;
    if (media == SimDongle::DiskMedia::None) return m_faults.stayPresent ? volume : 0;
    if (media == SimDongle::DiskMedia::CommandWindow && m_dongle.version() == InterfaceVersion::V10) {
        return kCommandWindowLength;
    }
    return volume;
}

bool SimDisk::lockExclusive() const {
    std::lock_guard guard(m_mutex);
    return !m_faults.inUse;
}

SimDisk::Sector SimDisk::markerBlock() const {
    Sector block{};
    std::memcpy(block.data(), kMailboxMarker, kMarkerSize);
    std::memcpy(block.data() + kTrailerAt, kMailboxMarker, kMarkerSize);
    return block;
}

long SimDisk::read(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    const std::uint64_t length = this->length();
    std::lock_guard guard(m_mutex);
    if (length == 0) return -ENOMEDIUM;
    if (offset % kSectorSize != 0 || size != kSectorSize) return -EINVAL;
    if (offset >= length) return 0;
    const std::uint64_t sector = offset / kSectorSize;
    Sector out{};
    const SimDongle::DiskMedia media = m_dongle.diskMedia();
    if (length == kCommandWindowLength) {
        readWindow(sector, out);
    } else if (media != SimDongle::DiskMedia::CommandWindow || !readMailbox(sector, out)) {
        if (const auto at = storedAt(sector)) {
            const auto bytes = m_dongle.flash().bytes(*at, kSectorSize);
            std::copy(bytes.begin(), bytes.end(), out.begin());
        } else if (auto it = m_volume.find(sector); it != m_volume.end()) {
            out = it->second;
        }
    }
    m_accesses.push_back({false, sector, out});
    const std::size_t moved = m_faults.shortTransfers ? kSectorSize / 2 : kSectorSize;
    std::memcpy(data, out.data(), moved);
    return static_cast<long>(moved);
}

long SimDisk::write(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    const std::uint64_t length = this->length();
    std::lock_guard guard(m_mutex);
    if (length == 0) return -ENOMEDIUM;
    if (m_faults.refuseWrites) return -EACCES;
    if (offset % kSectorSize != 0 || size != kSectorSize) return -EINVAL;
    if (offset >= length) return -ENOSPC;
    const std::uint64_t sector = offset / kSectorSize;
    Sector in;
    std::memcpy(in.data(), data, kSectorSize);
    m_accesses.push_back({true, sector, in});
    if (m_faults.shortTransfers) return static_cast<long>(kSectorSize / 2);
    if (length == kCommandWindowLength) {
        writeWindow(sector, in);
    } else if (m_dongle.diskMedia() != SimDongle::DiskMedia::CommandWindow || !writeMailbox(sector, in)) {
        if (const auto at = storedAt(sector)) {
            m_dongle.flash().write(*at, in);
        } else {
            m_volume[sector] = in;
        }
    }
    return static_cast<long>(kSectorSize);
}

void SimDisk::readWindow(std::uint64_t sector, Sector& out) {
    const auto flashSector = static_cast<std::uint32_t>(sector & 0xFFFF);
    switch (sector & ~std::uint64_t{0xFFFF}) {
        case 0x20000: m_dongle.flash().readSector(flashSector, out.data()); return;
        case 0x40000:
            if (sector == 0x40002) std::memcpy(out.data(), m_dongle.options().flashId, sizeof m_dongle.options().flashId);
            return;  // 0x40001: status 0, the flash is idle
        default: return;
    }
}

void SimDisk::writeWindow(std::uint64_t sector, const Sector& in) {
    const auto flashSector = static_cast<std::uint32_t>(sector & 0xFFFF);
    switch (sector & ~std::uint64_t{0xFFFF}) {
        case 0x20000: m_dongle.flash().programSector(flashSector, in.data()); return;
        case 0x30000: m_dongle.flash().eraseBlockOf(flashSector); return;
        case 0x40000:
            if (sector == 0x40000) m_dongle.flash().eraseChip();
            return;
        case 0x50000: m_clockDivider = static_cast<std::uint8_t>(sector); return;
        default: return;
    }
}

bool SimDisk::readMailbox(std::uint64_t sector, Sector& out) {
    if (sector == kMarkerSector) {
        out = markerBlock();
        return true;
    }
    if (sector != kRequestSector && sector != kSecondSector) return false;
    out = sector == kRequestSector ? m_reply16 : m_reply17;
    if (m_faults.damageReplyTrailer) out[kTrailerAt + 5] ^= 0x20;
    return true;
}

bool SimDisk::writeMailbox(std::uint64_t sector, const Sector& in) {
    if (sector != kRequestSector && sector != kSecondSector) return false;
    const bool marked = std::memcmp(in.data(), kMailboxMarker, kMarkerSize) == 0 &&
                        std::memcmp(in.data() + kTrailerAt, kMailboxMarker, kMarkerSize) == 0;
    if (!marked) return true;  // the mailbox ignores what is not addressed to it
    const std::uint16_t command = word(&in[32]);
    const std::uint16_t argument = word(&in[34]);
    Sector reply = markerBlock();
    switch (command) {
        case 0: std::memcpy(m_program.data(), &in[kDataAt], kHalf); return true;
        case 1: std::memcpy(m_program.data() + kHalf, &in[kDataAt], kHalf); return true;
        case 2: m_dongle.flash().programSector(argument, m_program.data()); return true;
        case 3: m_dongle.flash().eraseBlockOf(argument); return true;
        case 4: m_dongle.flash().eraseChip(); return true;
        case 5: m_clockDivider = static_cast<std::uint8_t>(argument); return true;
        case 8: {
            Sector data;
            m_dongle.flash().readSector(argument, data.data());
            std::memcpy(&reply[kDataAt], data.data(), kHalf);
            m_reply16 = reply;
            std::memcpy(&reply[kDataAt], data.data() + kHalf, kHalf);
            m_reply17 = reply;
            return true;
        }
        case 9: m_reply16 = reply; return true;  // status 0: idle
        case 10:
            std::memcpy(&reply[kDataAt], m_dongle.options().flashId, sizeof m_dongle.options().flashId);
            m_reply16 = reply;
            return true;
        default: return true;
    }
}

}  // namespace tw::sim
