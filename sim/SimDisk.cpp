#include "sim/SimDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tw::sim {

namespace {

constexpr char kMarker[] = "TOVAK TECHNOLOGY - SFM Data TxRx";
constexpr std::uint64_t kMarkerSector = 8;
constexpr std::uint64_t kMailbox = 16;
constexpr std::size_t kData = 128;
constexpr std::size_t kDataSize = 256;
constexpr std::size_t kAccessesKept = 4096;

std::uint32_t swapped32(const std::uint8_t* at) {
    return std::uint32_t{at[2]} | std::uint32_t{at[3]} << 8 | std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 24;
}

void markBlock(std::uint8_t* block) {
    std::memcpy(block, kMarker, 32);
    std::memcpy(block + 480, kMarker, 32);
}

bool marked(const std::uint8_t* block) {
    return std::memcmp(block, kMarker, 32) == 0 && std::memcmp(block + 480, kMarker, 32) == 0;
}

void flip(std::uint8_t* block, std::uint32_t bit) { block[(bit / 8) % SimDisk::kSectorSize] ^= 1 << (bit % 8); }

}  // namespace

SimDisk::SimDisk(std::recursive_mutex& lock, SimFlash& flash, SimFaults& faults, bool exists, bool v14,
                 const std::uint8_t* flashId)
    : m_lock(lock), m_flash(flash), m_faults(faults), m_exists(exists), m_v14(v14) {
    std::copy_n(flashId, 3, m_flashId.begin());
    reset();
}

void SimDisk::reset() {
    std::lock_guard guard(m_lock);
    m_present = true;
    m_selected = m_window = m_mailbox = false;
    m_holder = 0;
    std::uint8_t toc[kSectorSize];
    m_flash.readSector(0, toc);
    m_volume = {};
    if (std::memcmp(toc, "TVK SERIAL FLASH", 16) == 0) {
        m_volume.address = swapped32(toc + 464 + 16);
        m_volume.stored = swapped32(toc + 468 + 16) / kSectorSize;
        m_volume.total = swapped32(toc + 468 + 24) / kSectorSize;
    }
    for (auto& reply : m_reply) {
        reply.fill(0);
        markBlock(reply.data());
    }
}

void SimDisk::setFaults(const Faults& faults) {
    std::lock_guard guard(m_lock);
    m_switches = faults;
}

std::vector<SimDisk::Access> SimDisk::accesses() const {
    std::lock_guard guard(m_lock);
    return {m_accesses.begin(), m_accesses.end()};
}

void SimDisk::clearAccesses() {
    std::lock_guard guard(m_lock);
    m_accesses.clear();
}

std::uint8_t SimDisk::lastClockDivider() const {
    std::lock_guard guard(m_lock);
    return m_clockDivider;
}

bool SimDisk::commandMode() const {
    std::lock_guard guard(m_lock);
    return m_window || m_mailbox;
}

bool SimDisk::present() const {
    std::lock_guard guard(m_lock);
    return m_exists && m_present;
}

void SimDisk::selectMode() {
    std::lock_guard guard(m_lock);
    if (m_v14)
        m_mailbox = true;
    else
        m_selected = true;
}

void SimDisk::setMedia(bool on) {
    std::lock_guard guard(m_lock);
    if (!on) {
        if (!m_switches.stayPresent) m_present = false;
        return;
    }
    m_present = true;
    // On 1.0 the medium comes back as the command window after select-mode, as the volume otherwise.
    if (!m_v14) m_window = std::exchange(m_selected, false);
}

std::uint64_t SimDisk::length() const {
    std::lock_guard guard(m_lock);
    if (!m_exists || !m_present) return 0;
    return m_window ? kCommandWindowLength : m_volume.total * kSectorSize;
}

std::uint64_t SimDisk::lockExclusive() {
    std::lock_guard guard(m_lock);
    if (m_switches.inUse || m_holder != 0) return 0;
    m_holder = m_nextToken++;
    return m_holder;
}

void SimDisk::unlockExclusive(std::uint64_t token) {
    std::lock_guard guard(m_lock);
    if (token != 0 && token == m_holder) m_holder = 0;
}

void SimDisk::log(bool write, std::uint64_t sector, const std::uint8_t* block) {
    if (m_accesses.size() == kAccessesKept) m_accesses.pop_front();
    Access access{write, sector, {}};
    std::memcpy(access.block.data(), block, kSectorSize);
    m_accesses.push_back(access);
}

long SimDisk::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    std::lock_guard guard(m_lock);
    const std::uint64_t end = length();
    if (end == 0) return -ENOMEDIUM;
    if (offset % kSectorSize != 0 || size % kSectorSize != 0) return -EINVAL;
    std::size_t moved = 0;
    for (; moved < size && offset + moved < end; moved += kSectorSize) {
        const std::uint64_t sector = (offset + moved) / kSectorSize;
        readSector(sector, data + moved);
        log(false, sector, data + moved);
        if (m_switches.shortTransfers) return static_cast<long>(moved + kSectorSize / 2);
    }
    return static_cast<long>(moved);
}

long SimDisk::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    std::lock_guard guard(m_lock);
    const std::uint64_t end = length();
    if (end == 0) return -ENOMEDIUM;
    if (offset % kSectorSize != 0 || size % kSectorSize != 0) return -EINVAL;
    if (m_switches.refuseWrites) return -EACCES;
    std::size_t moved = 0;
    for (; moved < size && offset + moved < end; moved += kSectorSize) {
        const std::uint64_t sector = (offset + moved) / kSectorSize;
        log(true, sector, data + moved);
        if (m_switches.shortTransfers) return static_cast<long>(moved + kSectorSize / 2);
        writeSector(sector, data + moved);
    }
    return static_cast<long>(moved);
}

void SimDisk::readSector(std::uint64_t sector, std::uint8_t* out) {
    if (m_window) {
        readWindow(sector, out);
    } else if (m_mailbox && sector == kMarkerSector) {
        std::memset(out, 0, kSectorSize);
        markBlock(out);
    } else if (m_mailbox && (sector == kMailbox || sector == kMailbox + 1)) {
        std::memcpy(out, m_reply[sector - kMailbox].data(), kSectorSize);
    } else {
        const Volume& v = m_volume;
        if (sector < v.stored)
            m_flash.readSector(static_cast<std::uint32_t>(v.address / kSectorSize + sector), out);
        else
            std::memset(out, 0, kSectorSize);
    }
}

void SimDisk::writeSector(std::uint64_t sector, const std::uint8_t* data) {
    if (m_window) {
        writeWindow(sector, data);
        return;
    }
    if (m_mailbox && (sector == kMailbox || sector == kMailbox + 1)) {
        mailbox(sector, data);
        return;
    }
    const Volume& v = m_volume;
    if (sector >= v.stored) return;
    // The firmware rewrites the whole erase block around the sector.
    const auto flashSector = static_cast<std::uint32_t>(v.address / kSectorSize + sector);
    const std::uint32_t first = flashSector / 8 * 8;
    std::uint8_t block[SimFlash::kBlockSize];
    for (std::uint32_t i = 0; i < 8; ++i) m_flash.readSector(first + i, block + i * kSectorSize);
    std::memcpy(block + (flashSector - first) * kSectorSize, data, kSectorSize);
    m_flash.eraseBlockOf(first);
    for (std::uint32_t i = 0; i < 8; ++i) m_flash.programSector(first + i, block + i * kSectorSize);
}

void SimDisk::readWindow(std::uint64_t sector, std::uint8_t* out) {
    const auto fault = m_faults.take(kFaultGroup, static_cast<std::uint16_t>(sector >> 16));
    std::memset(out, 0, kSectorSize);
    if (sector == 0x40002) std::copy(m_flashId.begin(), m_flashId.end(), out);
    // 0x40001, the status register, reads 0: nothing in progress.
    if ((sector >> 16) == 0x2) m_flash.readSector(sector & 0xFFFF, out);
    if (fault && fault->kind == FaultKind::ReadBitFlip) flip(out, fault->amount);
}

void SimDisk::writeWindow(std::uint64_t sector, const std::uint8_t* data) {
    const auto fault = m_faults.take(kFaultGroup, static_cast<std::uint16_t>(sector >> 16));
    const bool eraseFails = fault && fault->kind == FaultKind::FlashEraseFail;
    const auto flashSector = static_cast<std::uint32_t>(sector & 0xFFFF);
    switch (sector >> 16) {
        case 0x2:
            m_flash.programSector(flashSector, data,
                                  fault && fault->kind == FaultKind::FlashProgramFail ? kSectorSize / 2 : kSectorSize);
            break;
        case 0x3:
            if (!eraseFails) m_flash.eraseBlockOf(flashSector);
            break;
        case 0x4:
            if (sector == 0x40000 && !eraseFails) m_flash.eraseChip();
            break;
        case 0x5: m_clockDivider = static_cast<std::uint8_t>(sector & 0xFF); break;
        default: break;
    }
}

void SimDisk::mailbox(std::uint64_t sector, const std::uint8_t* data) {
    // A block without both markers is not a request.
    if (!marked(data)) return;
    const auto word = [data](std::size_t at) { return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8); };
    const std::uint16_t command = word(32);
    const std::uint16_t argument = word(34);
    const auto fault = m_faults.take(kFaultGroup, command);
    const auto is = [&fault](FaultKind kind) { return fault && fault->kind == kind; };
    for (auto& reply : m_reply) {
        reply.fill(0);
        markBlock(reply.data());
        reply[32] = data[32];
        reply[33] = data[33];
    }
    switch (command) {
        case 10: std::copy(m_flashId.begin(), m_flashId.end(), m_reply[0].begin() + kData); break;
        case 9: m_reply[0][kData] = 0; break;  // the status register: nothing in progress
        case 5: m_clockDivider = static_cast<std::uint8_t>(argument); break;
        case 4:
            if (!is(FaultKind::FlashEraseFail)) m_flash.eraseChip();
            break;
        case 3:
            if (!is(FaultKind::FlashEraseFail)) m_flash.eraseBlockOf(argument);
            break;
        case 0:
        case 1:
            if (sector == kMailbox + command) std::memcpy(m_program.data() + command * kDataSize, data + kData, kDataSize);
            break;
        case 2:
            m_flash.programSector(argument, m_program.data(),
                                  is(FaultKind::FlashProgramFail) ? kSectorSize / 2 : kSectorSize);
            break;
        case 8: {
            std::uint8_t buffer[kSectorSize];
            m_flash.readSector(argument, buffer);
            if (is(FaultKind::ReadBitFlip)) flip(buffer, fault->amount);
            std::memcpy(m_reply[0].data() + kData, buffer, kDataSize);
            std::memcpy(m_reply[1].data() + kData, buffer + kDataSize, kDataSize);
            break;
        }
        default: break;
    }
    if (m_switches.damageReplyTrailer || is(FaultKind::WrongEcho))
        for (auto& reply : m_reply) reply[500] ^= 0xFF;
}

}  // namespace tw::sim
