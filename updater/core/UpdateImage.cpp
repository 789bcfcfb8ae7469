#include "updater/core/UpdateImage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>

#include "lib/flash/FlashLayout.h"
#include "updater/core/FileListV1.h"
#include "updater/core/FileListV2.h"
#include "updater/core/ImageBuild.h"
#include "updater/core/UpdateErrors.h"
#include "platform/sys/SystemServices.h"

using namespace tw::updater;
using tw::flash::getSwapped32;
using tw::flash::hasMarker;
using tw::flash::putSwapped32;

namespace {

constexpr std::uint32_t kSector = 512;
constexpr char kOk[] = "[OK]\n";
constexpr char kFail[] = "[Fail]\n";

std::string format(const char* fmt, ...) {
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    return line;
}

std::uint32_t sectorsOf(std::uint32_t bytes) { return (bytes + kSector - 1) / kSector; }

class NoReport final : public IUpdateReport {
public:
    void log(std::string_view) override {}
    void lowerBar(int) override {}
};

}  // namespace

CUpdateImage& CUpdateImage::getInstance() {
    static CUpdateImage* const instance = [] {
        auto* image = new CUpdateImage(CTWDevice::GetInstance(), tw::sys::processClock(), tw::sys::systemRandom());
        const std::filesystem::path cache = tw::sys::userFolders().cacheHome();
        if (!cache.empty()) image->setLayoutKeep(cache / "Tarnwick_Update" / "flash-layout.bin");
        return image;
    }();
    return *instance;
}

CUpdateImage::CUpdateImage(CTWDevice& devices, tw::sys::IClock& clock, tw::sys::IRandomSource& random)
    : m_devices(devices), m_clock(clock), m_random(random) {}

void CUpdateImage::setReport(IUpdateReport* report) { m_pReport = report; }

IUpdateReport& CUpdateImage::report() {
    static NoReport none;
    return m_pReport ? *m_pReport : none;
}

void CUpdateImage::log(std::string_view text) { report().log(text); }

void CUpdateImage::lowerBar(int percent) { report().lowerBar(percent); }

void CUpdateImage::waitDelay() {
    if (m_dwWriteDelay > 0) m_clock.sleepFor(std::chrono::milliseconds(m_dwWriteDelay));
}

bool CUpdateImage::readTableOfContents(Sector& sector) {
    if (!m_devices.SFReadSect(0, sector)) return false;
    if (hasMarker(sector.data(), tw::flash::kTocMarker)) return true;
    if (!keptLayout(sector)) return fail(kErrNoLayout);
    log("The flash layout is taken from the copy kept on the PC.\n");
    return true;
}

bool CUpdateImage::keptLayout(Sector& sector) const {
    if (m_layoutKeep.empty()) return false;
    std::ifstream in(m_layoutKeep, std::ios::binary);
    Sector kept{};
    in.read(reinterpret_cast<char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
    if (in.gcount() != static_cast<std::streamsize>(kept.size()) || !hasMarker(kept.data(), tw::flash::kTocMarker))
        return false;
    sector = kept;
    return true;
}

void CUpdateImage::keepLayout(const Sector& sector) {
    if (m_layoutKeep.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(m_layoutKeep.parent_path(), error);
    const std::filesystem::path temporary = m_layoutKeep.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
        if (!out.flush()) return;
    }
    std::filesystem::rename(temporary, m_layoutKeep, error);
}

std::uint32_t CUpdateImage::eraseBlockSize() const { return getSwapped32(&m_toc[48]); }

bool CUpdateImage::ReadFlashLayout() {
    m_bTocValid = false;
    m_toc.fill(0);
    Sector sector;
    if (!readTableOfContents(sector)) return false;
    m_toc = sector;
    for (int k = 0; k < kRegionCount; ++k) {
        FlashRegion& r = m_regions[k];
        r = FlashRegion{};
        r.address = getSwapped32(&m_toc[464 + 8 * k]);
        r.size = getSwapped32(&m_toc[468 + 8 * k]);
        r.dataLength = r.size;
    }
    // Every erase is a whole block: a block size that is no whole number of sectors cannot be right.
    const std::uint32_t block = eraseBlockSize();
    if (block == 0 || block % kSector != 0) return fail(kErrRead);
    FlashRegion& disk = m_regions[2];
    FlashRegion& saver = m_regions[4];
    if (saver.size < kMinUserSaverSize) {
        const std::uint32_t grow = kMinUserSaverSize - saver.size;
        if (grow > saver.address || grow > disk.size) return fail(kErrRead);
        saver.address -= grow;
        saver.size = kMinUserSaverSize;
        disk.size -= grow;
        putSwapped32(&m_toc[468 + 8 * 2], disk.size);
        putSwapped32(&m_toc[464 + 8 * 4], saver.address);
        putSwapped32(&m_toc[468 + 8 * 4], saver.size);
    }
    m_bTocValid = true;
    return true;
}

bool CUpdateImage::PrepareImages(const std::filesystem::path& firmware, const std::filesystem::path& appFolder,
                                 const std::string& label) {
    if (!m_bTocValid) return false;
    if (getSwapped32(&m_toc[40]) == 0) return fail(kErrNoUserEnd);
    for (FlashRegion& r : m_regions) {
        r.present = false;
        r.data = {};
    }
    if (!firmware.empty() && !prepareFirmware(firmware)) return false;
    if (!appFolder.empty() && !prepareDisk(appFolder, label)) return false;
    return true;
}

bool CUpdateImage::prepareFirmware(const std::filesystem::path& firmware) {
    std::ifstream in(firmware, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(firmware, error);
    if (!in || error) return fail(kErrOpen);
    const std::uint64_t block = eraseBlockSize();
    const std::uint64_t length = (size + kSector + block - 1) / block * block;
    FlashRegion& region = m_regions[1];
    // Written past its region, the firmware would run into the disk.
    if (length > region.size) {
        log("- ERROR : The firmware does not fit its region!\n");
        return fail(kErrDiskImage);
    }
    try {
        m_firmware.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return fail(kErrNoMemory);
    }
    in.read(reinterpret_cast<char*>(m_firmware.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return fail(kErrRead);
    region.present = true;
    region.data = m_firmware;
    region.dataLength = static_cast<std::uint32_t>(length);
    m_regions[0].present = true;
    return true;
}

bool CUpdateImage::prepareDisk(const std::filesystem::path& appFolder, const std::string& label) {
    FlashRegion& disk = m_regions[2];
    const DosStamp stamp = DosStamp::fromLocalTime(std::time(nullptr));
    switch (m_volume.create(label, disk.address, m_regions[3].size, disk.size, stamp)) {
        case FatVolume::CreateResult::NoMemory:
            return fail(kErrNoMemory);
        case FatVolume::CreateResult::TooSmall:
            log("- ERROR : The disk region is too small for a volume!\n");
            return fail(kErrDiskImage);
        case FatVolume::CreateResult::Created:
            break;
    }
    if (!buildFromList(appFolder)) return false;
    FlashRegion& saver = m_regions[4];
    saver.present = true;
    saver.data = m_saver.image();
    saver.dataLength = m_saver.usedBytes();
    disk.present = true;
    disk.data = m_volume.image();
    disk.dataLength = static_cast<std::uint32_t>(m_volume.usedBytes());
    return true;
}

bool CUpdateImage::buildFromList(const std::filesystem::path& appFolder) {
    std::ifstream list(appFolder / "Files.txt");
    std::string first;
    if (!list) return fail(kErrOpen);
    std::getline(list, first);
    const bool version2 = first.find("TARNWICK_FILELIST") != std::string::npos;
    log(version2 ? "LIST VERSION 2.00\n" : "LIST VERSION 1.00\n");
    if (!m_saver.create(m_regions[4].size)) {
        log("- ERROR : Can't allocate memory!!\n");
        return fail(kErrNoMemory);
    }
    ImageBuild build(m_volume, m_saver, report());
    bool built = false;
    if (version2) {
        std::vector<std::string> lines;
        for (std::string line; std::getline(list, line);) {
            line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
                       line.end());
            lines.push_back(line);
        }
        built = FileListV2(build, std::move(lines)).run(appFolder);
    } else {
        list.clear();
        list.seekg(0);
        built = FileListV1(build).run(list, appFolder);
    }
    if (!built) return fail(build.error());
    if (m_saver.listedImages() < 3) {
        log("- ERROR : Lack any file for update!\n");
        return fail(kErrMissingItem);
    }
    m_saver.finish();
    return true;
}

CUpdateImage::Sector CUpdateImage::sectorOf(const FlashRegion& region, std::uint32_t k) {
    Sector sector{};
    const std::size_t from = std::size_t{k} * kSector;
    if (from < region.data.size())
        std::copy_n(region.data.begin() + static_cast<std::ptrdiff_t>(from),
                    std::min<std::size_t>(kSector, region.data.size() - from), sector.begin());
    return sector;
}

void CUpdateImage::makeSerialNumber(Sector& toc) {
    std::uint8_t bytes[16];
    m_random.fill(bytes);
    for (int j = 0; j < 4; ++j) {
        const unsigned word = bytes[2 * j] | bytes[2 * j + 1] << 8;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04u", word % 10000);
        for (int i = 0; i < 4; ++i) {
            toc[64 + 8 * j + 2 * i] = static_cast<std::uint8_t>(digits[i]);
            toc[64 + 8 * j + 2 * i + 1] = 0;
        }
    }
}

bool CUpdateImage::erase(std::uint32_t from, std::uint32_t to, const std::function<void(std::uint32_t)>& step) {
    const std::uint32_t blockSectors = eraseBlockSize() / kSector;
    for (std::uint32_t sector = from; sector < to; sector += blockSectors) {
        if (!m_devices.SFEraseSect(sector)) return false;
        step(sector);
    }
    return true;
}

bool CUpdateImage::WriteImages(unsigned flags, const Progress& progress) {
    if (!m_bTocValid) return false;
    progress(0);
    // The sector is written back with only the region entries changed: a bit flipped while reading it
    // would stay in the table of contents for good, so two reads must agree.
    Sector toc;
    Sector again;
    if (!m_devices.SFReadSect(0, toc) || !m_devices.SFReadSect(0, again) || toc != again) return false;
    // An earlier attempt may have erased the table: write the one the layout was read from.
    if (!hasMarker(toc.data(), tw::flash::kTocMarker)) toc = m_toc;
    const bool written = writeSteps(flags, progress, toc);
    std::error_code ignored;
    if (written && !m_layoutKeep.empty()) std::filesystem::remove(m_layoutKeep, ignored);
    lowerBar(100);
    progress(100);
    return written;
}

bool CUpdateImage::writeSteps(unsigned flags, const Progress& progress, Sector& toc) {
    const auto result = [&](bool ok) {
        log(ok ? kOk : kFail);
        return ok;
    };
    const FlashRegion* r = m_regions;
    if (r[1].present) {
        if (std::all_of(&toc[64], &toc[96], [](std::uint8_t b) { return b == 0; })) {
            log("Make USB Serial......");
            makeSerialNumber(toc);
            log(kOk);
        }
        for (int k = 1; k <= 4; ++k) {
            putSwapped32(&toc[464 + 8 * k], r[k].address);
            putSwapped32(&toc[468 + 8 * k], r[k].size);
        }
        keepLayout(toc);
        log("Prepare SF for FW......");
        lowerBar(0);
        const std::uint32_t from = r[0].address / kSector;
        const std::uint32_t to = from + (r[0].size + r[1].size) / kSector;
        if (!result(erase(from, to, [&](std::uint32_t sector) {
                lowerBar(static_cast<int>(std::uint64_t{sector} * 100 / to));
                progress(static_cast<int>(std::uint64_t{sector} * 2 / to));
            })))
            return false;
    }
    if (r[0].present) {
        log("Write Header......");
        waitDelay();
        if (!result(m_devices.SFProgSect(0, toc))) return false;
    }
    if (r[1].present) {
        log("Write Firmware......");
        lowerBar(0);
        const std::uint32_t count = sectorsOf(r[1].dataLength);
        for (std::uint32_t k = 0; k < count; ++k) {
            waitDelay();
            if (!m_devices.SFProgSect(r[1].address / kSector + k, sectorOf(r[1], k))) return result(false);
            lowerBar(static_cast<int>((k + 1) * 100 / count));
        }
        log(kOk);
    }
    if (r[2].present) {
        log("Prepare SF for PC......");
        const std::uint32_t from = r[2].address / kSector;
        const std::uint32_t to = from + sectorsOf(r[2].dataLength);
        if (!result(erase(from, to, [&](std::uint32_t sector) {
                progress(static_cast<int>(std::uint64_t{sector} * 18 / to + 1));
            })))
            return false;
    }
    if (r[4].present || (flags & kEraseUserSaver)) {
        log("Prepare SF for User......");
        const std::uint32_t from = r[4].address / kSector;
        const std::uint32_t to = from + ((flags & kEraseUserSaver) ? r[4].size / kSector : sectorsOf(r[4].dataLength));
        if (!result(erase(from, to, [](std::uint32_t) {}))) return false;
        progress(19);
    }
    std::uint32_t total = 0;
    for (int k = 2; k <= 4; ++k)
        if (r[k].present) total += r[k].dataLength / kSector;
    total = std::max(total, 1u);
    std::uint32_t written = 0;
    for (int k = 2; k <= 4; ++k) {
        if (!r[k].present) continue;
        log(format("Write region[%d]......", k));
        lowerBar(0);
        const std::uint32_t count = sectorsOf(r[k].dataLength);
        for (std::uint32_t i = 0; i < count; ++i) {
            waitDelay();
            if (!m_devices.SFProgSect(r[k].address / kSector + i, sectorOf(r[k], i))) return result(false);
            lowerBar(static_cast<int>((i + 1) * 100 / count));
            progress(static_cast<int>(20 + std::min(++written, total) * 50 / total));
        }
        log(kOk);
    }
    lowerBar(100);
    if (r[0].present) {
        log("Verify Header......");
        waitDelay();
        Sector back;
        if (!m_devices.SFReadSect(0, back)) return result(false);
        if (back != toc) {
            log(kFail);
            return fail(kErrTocGone);
        }
        log(kOk);
    }
    std::uint32_t verified = 0;
    for (int k = 1; k <= 4; ++k) {
        if (!r[k].present) continue;
        log(format("Verify region[%d]......", k));
        lowerBar(0);
        const int code = k == 1 ? kErrVerifyFirmware : k == 4 ? kErrVerifyUserSaver : kErrVerifyDisk;
        const std::uint32_t count = sectorsOf(r[k].dataLength);
        for (std::uint32_t i = 0; i < count; ++i) {
            waitDelay();
            Sector back;
            if (!m_devices.SFReadSect(r[k].address / kSector + i, back) || back != sectorOf(r[k], i)) {
                log(kFail);
                return fail(code);
            }
            lowerBar(static_cast<int>((i + 1) * 100 / count));
            if (k >= 2) progress(static_cast<int>(70 + std::min(++verified, total) * 30 / total));
        }
        log(kOk);
    }
    log("Success!!\n");
    return true;
}

bool CUpdateImage::TestFlashAccess() {
    m_nError = kErrNone;
    Sector toc;
    if (!readTableOfContents(toc)) return false;
    const std::uint32_t block = getSwapped32(&toc[48]);
    const std::uint32_t saverAt = getSwapped32(&toc[464 + 8 * 4]);
    if (block == 0 || block % kSector != 0 || saverAt < block) return fail(kErrNoLayout);
    const std::uint32_t first = (saverAt - block) / kSector;
    const std::uint32_t count = block / kSector;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(block);
    } catch (const std::bad_alloc&) {
        return true;
    }
    const auto readBlock = [&]() {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!m_devices.SFReadSect(first + i, CTWDevVIf::Sector(&buffer[i * kSector], kSector))) return false;
        }
        return true;
    };
    bool passed = readBlock();
    const bool blank = !passed || std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xFF; });
    if (!passed) m_nError = kErrFlashAccess;
    for (int round = 0; passed && round < 5; ++round) {
        if (!readBlock() || !m_devices.SFEraseSect(first)) {
            passed = fail(kErrFlashAccess);
            break;
        }
        if (blank)
            for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i);
        for (std::uint32_t i = 0; passed && i < count; ++i) {
            if (!m_devices.SFProgSect(first + i, CTWDevVIf::ConstSector(&buffer[i * kSector], kSector)))
                passed = fail(kErrFlashAccess);
        }
        for (std::uint32_t i = 0; passed && i < count; ++i) {
            Sector back;
            if (!m_devices.SFReadSect(first + i, back)) {
                passed = fail(kErrFlashAccess);
            } else if (!std::equal(back.begin(), back.end(), &buffer[i * kSector])) {
                passed = fail(kErrVerifyFirmware);
            }
        }
    }
    if (blank && !m_devices.SFEraseSect(first)) return fail(kErrFlashAccess);
    return passed;
}

bool CUpdateImage::firmwareIntact() {
    const FlashRegion& firmware = m_regions[1];
    const std::uint32_t count = sectorsOf(firmware.dataLength);
    for (std::uint32_t i = 0; i < count; ++i) {
        waitDelay();
        Sector back;
        if (!m_devices.SFReadSect(firmware.address / kSector + i, back) || back != sectorOf(firmware, i)) return false;
    }
    return true;
}

void CUpdateImage::assessFlash() {
    bool tocSeen = !m_regions[0].present;
    bool intact = false;
    for (int round = 0; round < 5 && !intact; ++round) {
        if (!tocSeen) {
            waitDelay();
            Sector toc;
            tocSeen = m_devices.SFReadSect(0, toc) && hasMarker(toc.data(), tw::flash::kTocMarker);
        }
        intact = !m_regions[1].present || firmwareIntact();
    }
    if (!tocSeen) m_nError = kErrTocGone;
    if (!intact) m_nError = kErrFirmwareDamaged;
}

bool CUpdateImage::Update(const std::filesystem::path& firmware, const std::filesystem::path& appFolder,
                          const std::string& label, unsigned flags, const Progress& progress) {
    m_nError = kErrNone;
    if (!ReadFlashLayout()) {
        log("ERROR : Can't read flash information.\n");
        return fail(kErrRead);
    }
    if (!PrepareImages(firmware, appFolder, label)) {
        log("ERROR : Can't make disk image.\n");
        return fail(kErrDiskImage);
    }
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        if (WriteImages(flags, progress)) return true;
        if (attempt < kWriteAttempts) log(format("ERROR : Can't write SF.\n Retry[%d].\n", attempt));
        m_clock.sleepFor(std::chrono::milliseconds(kRetryPauseMs));
        m_dwWriteDelay = std::max<std::uint32_t>(m_dwWriteDelay, 10u * attempt);
        log(format("Increase delay time %dmS between W/R.\n", static_cast<int>(m_dwWriteDelay)));
    }
    assessFlash();
    return false;
}
