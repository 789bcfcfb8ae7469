#include "lib/flash/TkAccessMemory.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/LangLibrary.h"
#include "platform/sys/IClock.h"

using namespace tw::flash;

namespace {

constexpr std::uint32_t kDefaultNameString = 109;
constexpr std::size_t kDefaultNameCharacters = 8;
constexpr std::size_t kPage = tw::dev::kPageSize;
// EEPROM addresses are 16-bit: an image copy never needs more.
constexpr std::uint32_t kMaxImageBytes = 0x10000;

void waitMs(std::uint32_t milliseconds) {
    tw::sys::processClock().sleepFor(std::chrono::milliseconds(milliseconds));
}

// The first `characters` characters of UTF-8 text that fit in `capacity` bytes, never cut inside one.
std::string leadingCharacters(const std::string& text, std::size_t characters, std::size_t capacity) {
    std::size_t end = 0;
    std::size_t count = 0;
    while (end < text.size() && count < characters) {
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        if (next > capacity) break;
        end = next;
        ++count;
    }
    return text.substr(0, end);
}

}  // namespace

CTkAccMem& CTkAccMem::getInstance() {
    static CTkAccMem* const instance = new CTkAccMem(CTWDevice::GetInstance());  // lives until the process ends
    return *instance;
}

CTkAccMem::Record* CTkAccMem::record(std::uint16_t index) {
    return index < kMaxRecords ? &m_records[index] : nullptr;
}

const CTkAccMem::Record* CTkAccMem::loadedRecord(std::uint16_t index) const {
    return index < kMaxRecords && m_records[index].loaded ? &m_records[index] : nullptr;
}

bool CTkAccMem::isGetDevInfo(std::uint16_t index) const { return loadedRecord(index) != nullptr; }

const ROMHEAD* CTkAccMem::romHead(std::uint16_t index) const {
    const Record* r = loadedRecord(index);
    return r ? &r->romHead : nullptr;
}

const TableOfContents* CTkAccMem::tableOfContents(std::uint16_t index) const {
    return index < kMaxRecords && m_records[index].tocValid ? &m_records[index].toc : nullptr;
}

bool CTkAccMem::enableI2C(std::uint16_t index, bool on) { return m_devices.EEPEnable(index, on ? 1 : 0); }

bool CTkAccMem::readFlash(std::uint16_t index, std::uint32_t address, std::uint8_t* out, std::uint32_t count) {
    std::uint8_t sector[kSectorSize];
    std::uint32_t done = 0;
    std::uint64_t at = address;
    while (done < count) {
        if (!m_devices.SFMReadSect(index, static_cast<std::uint32_t>(at / kSectorSize), sector)) return false;
        const std::uint32_t from = static_cast<std::uint32_t>(at % kSectorSize);
        const std::uint32_t take = std::min<std::uint32_t>(static_cast<std::uint32_t>(kSectorSize) - from, count - done);
        std::memcpy(out + done, sector + from, take);
        done += take;
        at += take;
    }
    return true;
}

bool CTkAccMem::RefreshMemInfo(std::uint16_t index) {
    Record* r = record(index);
    if (!r) return false;
    *r = Record{};  // a failed refresh must not leave another dongle's layout behind

    // Every later write is steered by these structures (which blocks, which EEPROM fields): a disturbed
    // read must not be taken for them.
    std::uint8_t sector[kSectorSize];
    if (!readSteadyFlash(index, 0, sector, kSectorSize) || !r->toc.parse(sector)) return false;
    r->tocValid = true;

    std::uint8_t header[kHeaderSize];
    const std::uint32_t saverAt = r->toc.regionAddress[kUserSaverRegion];
    if (!readSteadyFlash(index, saverAt, header, kHeaderSize) || !r->userSaver.parse(header)) return false;
    r->userSaverValid = true;

    // With an unknown layout the user-saver region starts with the Bluetooth block itself.
    const std::uint32_t romAt = saverAt + (r->userSaver.imageCount > 0 ? r->userSaver.imageOffset[0] : 0);
    if (!readSteadyFlash(index, romAt, header, kHeaderSize) || !r->romHead.parse(header)) return false;
    r->romHeadValid = true;
    r->loaded = true;
    return true;
}

bool CTkAccMem::userAccess(std::uint16_t index, std::uint32_t offset, std::uint32_t length,
                           BlockAccess& access) const {
    if (index >= kMaxRecords) return false;
    const Record& r = m_records[index];
    if (!r.tocValid || !r.userSaverValid) return false;
    const std::uint32_t inBlock = offset & (kUserBlockSize - 1);
    const std::uint64_t end = std::uint64_t{inBlock} + length;
    if (end > r.toc.accessLimit) return false;
    // A damaged table of contents must not steer a write outside the four user blocks.
    if (end > kUserBlockSize || offset >= kUserRegionSize) return false;
    if (r.toc.userEnd < kUserRegionSize || r.toc.userEnd % kUserBlockSize != 0) return false;
    const std::uint32_t blockAt = r.toc.userEnd - static_cast<std::uint32_t>(kUserRegionSize) + (offset - inBlock);
    access.firstSector = blockAt / kSectorSize;
    access.inBlock = inBlock;
    access.sectors = static_cast<std::uint32_t>((end + kSectorSize - 1) / kSectorSize);
    return true;
}

bool CTkAccMem::SaveUserData(std::uint16_t index, std::uint32_t offset, const std::uint8_t* data,
                             std::uint32_t length) {
    BlockAccess access;
    if (!userAccess(index, offset, length, access)) return false;
    std::vector<std::uint8_t> image(kUserBlockSize, 0);
    if (length > 0) std::memcpy(image.data() + access.inBlock, data, length);

    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (attempt > 0) waitMs(kRetryDelayMs);
        if (!m_devices.SFMEraseSect(index, access.firstSector)) continue;
        // The first sector, which holds a block's header, goes last: a save cut short between erase and
        // end leaves a block without its header (blank), never a header over missing data.
        std::uint32_t left = access.sectors;
        while (left > 0 &&
               m_devices.SFMProgSect(index, access.firstSector + left - 1,
                                     CTWDevVIf::ConstSector(image.data() + (left - 1) * kSectorSize, kSectorSize))) {
            --left;
        }
        if (left == 0) return true;
    }
    return false;
}

bool CTkAccMem::LoadUserData(std::uint16_t index, std::uint32_t offset, std::uint8_t* data, std::uint32_t length) {
    BlockAccess access;
    if (!userAccess(index, offset, length, access)) return false;
    std::vector<std::uint8_t> block(kUserBlockSize);

    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        std::uint32_t read = 0;
        while (read < access.sectors &&
               m_devices.SFMReadSect(index, access.firstSector + read,
                                     CTWDevVIf::Sector(block.data() + read * kSectorSize, kSectorSize))) {
            ++read;
        }
        if (read == access.sectors) {
            if (length > 0) std::memcpy(data, block.data() + access.inBlock, length);
            return true;
        }
    }
    return false;
}

bool CTkAccMem::readSteadyPage(std::uint16_t index, std::uint16_t address, std::uint8_t* out) {
    std::uint8_t previous[kPage];
    for (int read = 0; read < kSteadyReadAttempts; ++read) {
        if (!m_devices.EEPReadPage(index, address, CTWDevVIf::Page(out, kPage))) return false;
        if (read > 0 && std::memcmp(previous, out, kPage) == 0) return true;
        std::memcpy(previous, out, kPage);
    }
    return false;
}

bool CTkAccMem::readSteadyFlash(std::uint16_t index, std::uint32_t address, std::uint8_t* out,
                                std::uint32_t count) {
    std::vector<std::uint8_t> previous(count);
    for (int read = 0; read < kSteadyReadAttempts; ++read) {
        if (!readFlash(index, address, out, count)) return false;
        if (read > 0 && std::memcmp(previous.data(), out, count) == 0) return true;
        std::memcpy(previous.data(), out, count);
    }
    return false;
}

bool CTkAccMem::readField(std::uint16_t index, std::uint16_t address, std::uint8_t* out, std::uint32_t length) {
    const std::uint32_t inPage = address & (kPage - 1);
    if (inPage + length > 2 * kPage) return false;  // only fields within two pages are expected
    std::uint8_t pages[2 * kPage];
    const std::uint16_t first = address & 0xFFC0;
    if (!readSteadyPage(index, first, pages)) return false;
    if (inPage + length > kPage &&
        !readSteadyPage(index, static_cast<std::uint16_t>(first + kPage), pages + kPage)) {
        return false;
    }
    std::memcpy(out, pages + inPage, length);
    return true;
}

bool CTkAccMem::writeField(std::uint16_t index, std::uint16_t address, std::uint32_t fieldLength,
                           const std::uint8_t* data, std::uint32_t length) {
    const std::uint32_t inPage = address & (kPage - 1);
    if (inPage + length > 2 * kPage) return false;
    // The whole field is cleared, also where it runs into the next page beyond the new data: a shorter
    // name must not end in the old one's tail.
    const std::size_t fieldEnd = std::min<std::size_t>(std::size_t{inPage} + std::max(fieldLength, length), 2 * kPage);
    const int pageCount = fieldEnd > kPage ? 2 : 1;
    const std::uint16_t first = address & 0xFFC0;
    std::uint8_t pages[2 * kPage];
    // What is meant to be written: the pages as they truly are, with the new field. A disturbed read taken
    // for the contents would be written back and then pass its own verification.
    for (int p = 0; p < pageCount; ++p) {
        if (!readSteadyPage(index, static_cast<std::uint16_t>(first + p * kPage), pages + p * kPage))
            return false;
    }
    std::memset(pages + inPage, 0, fieldEnd - inPage);
    std::memcpy(pages + inPage, data, length);
    for (int p = 0; p < pageCount; ++p) {
        const auto at = static_cast<std::uint16_t>(first + p * kPage);
        if (!m_devices.EEPProgPage(index, at, CTWDevVIf::ConstPage(pages + p * kPage, kPage))) return false;
    }
    for (int p = 0; p < pageCount; ++p) {
        const auto at = static_cast<std::uint16_t>(first + p * kPage);
        std::uint8_t back[kPage];
        if (!m_devices.EEPReadPage(index, at, back)) return false;
        if (std::memcmp(back, pages + p * kPage, kPage) != 0) return false;
    }
    return true;
}

const CTkAccMem::Record* CTkAccMem::identityRecord(std::uint16_t index) const {
    const Record* r = loadedRecord(index);
    if (m_devices.GetCount() == 0 || !r || !r->romHead.eepromLayoutIs(kEepromLayout)) return nullptr;
    return r;
}

bool CTkAccMem::GetDeviceName(std::uint16_t index, std::uint8_t* name, std::uint32_t length) {
    const Record* r = identityRecord(index);
    if (!r) return false;
    if (length < kMaxNameLength) return false;
    const std::uint32_t n = std::min(r->romHead.nameLength, kMaxNameLength);
    std::memset(name, 0, kMaxNameLength);
    if (!readField(index, static_cast<std::uint16_t>(r->romHead.nameAt), name, n)) return false;
    if (name[0] == 0) {
        const std::string fallback = leadingCharacters(CLangLibrary::getInstance().getString(kDefaultNameString),
                                                       kDefaultNameCharacters, kMaxNameLength);
        std::memcpy(name, fallback.data(), fallback.size());
    }
    return true;
}

bool CTkAccMem::SetDeviceName(std::uint16_t index, const std::uint8_t* name, std::uint32_t size) {
    const Record* r = identityRecord(index);
    if (!r) return false;
    const std::uint32_t n = std::min(r->romHead.nameLength, size);
    // Whatever follows the name's end in the caller's buffer is written as zeros.
    std::vector<std::uint8_t> field(name, name + n);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    std::fill(end, field.end(), std::uint8_t{0});
    return writeField(index, static_cast<std::uint16_t>(r->romHead.nameAt), r->romHead.nameLength, field.data(), n);
}

bool CTkAccMem::GetMacAddr(std::uint16_t index, BDAddr& addr) {
    const Record* r = identityRecord(index);
    if (!r) return false;
    if (r->romHead.bdAddrLength > kMaxAddrLength) return false;
    return readField(index, static_cast<std::uint16_t>(r->romHead.bdAddrAt), addr.data(), r->romHead.bdAddrLength);
}

bool CTkAccMem::SetMacAddr(std::uint16_t index, const BDAddr& addr) {
    const Record* r = identityRecord(index);
    if (!r) return false;
    if (r->romHead.bdAddrLength > kMaxAddrLength) return false;
    return writeField(index, static_cast<std::uint16_t>(r->romHead.bdAddrAt), r->romHead.bdAddrLength, addr.data(),
                      r->romHead.bdAddrLength);
}

// The image's base and size come from the Bluetooth block, so the whole record is needed.
bool CTkAccMem::imageContents(std::uint16_t index, std::uint32_t function, std::uint32_t& address,
                              std::uint32_t& count) const {
    const Record* r = loadedRecord(index);
    if (!r) return false;
    const UserSaverHeader& saver = r->userSaver;
    if (function < 1 || function > static_cast<std::uint32_t>(saver.functionCount())) return false;
    const std::uint32_t imageOffset = saver.imageOffset[function - 1];
    if (imageOffset == 0 || r->romHead.size > kMaxImageBytes) return false;
    address = r->toc.regionAddress[kUserSaverRegion] + (r->romHead.base & 0xFFFF) + imageOffset;
    count = r->romHead.size;
    return true;
}

bool CTkAccMem::PutIdentity(const ROMHEAD& head, std::span<const std::uint8_t> name, const BDAddr& addr,
                            std::span<std::uint8_t> contents) {
    const std::uint64_t nameAt = head.nameAt & 0xFFFF;
    const std::uint64_t addrAt = head.bdAddrAt & 0xFFFF;
    if (nameAt + head.nameLength > contents.size() || addrAt + head.bdAddrLength > contents.size())
        return false;
    if (head.bdAddrLength > addr.size()) return false;
    std::uint8_t* field = contents.data() + nameAt;
    std::memset(field, 0, head.nameLength);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), head.nameLength));
    std::memcpy(contents.data() + addrAt, addr.data(), head.bdAddrLength);
    return true;
}

bool CTkAccMem::ChangeBCMRom(std::uint16_t index, std::uint32_t function, const Progress& progress,
                             const Identity* identity) {
    std::uint32_t source = 0;
    std::uint32_t count = 0;
    if (m_devices.GetCount() == 0 || !imageContents(index, function, source, count)) return false;
    auto report = [&](int percent) {
        if (progress) progress(percent);
    };

    // Whole pages are moved: the last one carries the flash bytes behind the contents.
    const std::uint32_t pages = static_cast<std::uint32_t>((count + kPage - 1) / kPage);
    std::vector<std::uint8_t> buffer(std::size_t{pages} * kPage);
    report(0);
    for (std::uint32_t done = 0; done < buffer.size();) {
        const std::uint32_t take =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(kSectorSize - (source + done) % kSectorSize),
                                    static_cast<std::uint32_t>(buffer.size()) - done);
        // Verification compares with this buffer, so a disturbed read must not get into it.
        if (!readSteadyFlash(index, source + done, buffer.data() + done, take)) return false;
        done += take;
        report(static_cast<int>(std::uint64_t{std::min(done, count)} * 50 / std::max<std::uint32_t>(count, 1)));
    }
    if (identity &&
        (!identityRecord(index) || !PutIdentity(*romHead(index), identity->name, identity->addr, buffer))) {
        return false;
    }
    for (std::uint32_t k = 0; k < pages; ++k) {
        const auto at = static_cast<std::uint16_t>(k * kPage);
        if (!m_devices.EEPProgPage(index, at, CTWDevVIf::ConstPage(buffer.data() + k * kPage, kPage))) return false;
        report(static_cast<int>(50 + std::uint64_t{k + 1} * 20 / pages));
    }
    for (std::uint32_t k = 0; k < pages; ++k) {
        const auto at = static_cast<std::uint16_t>(k * kPage);
        std::uint8_t back[kPage];
        if (!m_devices.EEPReadPage(index, at, back)) return false;
        if (std::memcmp(back, buffer.data() + k * kPage, kPage) != 0) return false;
        report(static_cast<int>(70 + std::uint64_t{k + 1} * 30 / pages));
    }
    report(100);
    return true;
}
