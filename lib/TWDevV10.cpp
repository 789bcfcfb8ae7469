#include "lib/TWDevV10.h"

#include <cstring>

#include "lib/TWDevBlock.h"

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
