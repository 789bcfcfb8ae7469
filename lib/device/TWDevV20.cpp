#include "lib/device/TWDevV20.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "lib/device/TWDevBlock.h"

using namespace tw::dev;

namespace {

constexpr std::uint16_t kGroupGeneral = 0xEB00;
constexpr std::uint16_t kGroupModule = 0xEB01;
constexpr std::uint16_t kGroupFlash = 0xEB02;
constexpr std::uint16_t kGroupFlashAccess = 0xEB03;
constexpr std::uint16_t kGroupEeprom = 0xEB04;

constexpr std::uint16_t kShortTimeout = 3;
constexpr std::uint16_t kSectorTimeout = 30;
constexpr std::uint16_t kChipEraseTimeout = 60;

// Report ID n carries a block of 8 << n bytes.
std::uint8_t reportIdFor(std::uint16_t length) {
    for (std::uint8_t id = 1; id <= 6; ++id) {
        if (length == (8u << id)) return id;
    }
    return 0;
}

std::uint16_t blockSizeOf(std::uint8_t reportId) {
    return reportId >= 1 && reportId <= 6 ? static_cast<std::uint16_t>(8u << reportId) : 0;
}

// A request block of the given size with w0 and w1 set and every other byte 0.
template <std::size_t N>
struct Request {
    std::uint8_t bytes[N]{};
    Request(std::uint16_t group, std::uint16_t command) {
        putWord(bytes, 0, group);
        putWord(bytes, 1, command);
    }
    void set(std::size_t word, std::uint16_t value) { putWord(bytes, word, value); }
    void setSector(std::uint32_t sector) {
        set(3, 2);
        set(4, static_cast<std::uint16_t>(sector >> 16));
        set(5, static_cast<std::uint16_t>(sector));
    }
};

bool echoes(const std::uint8_t* request, const std::uint8_t* reply) {
    return getWord(request, 0) == getWord(reply, 0) && getWord(request, 1) == getWord(reply, 1);
}

// Bytes a reply states it carries from byte 8, bounded by what arrived and by the caller's room.
std::size_t statedBytes(const std::uint8_t* reply, std::uint16_t replyLength, std::size_t room) {
    const std::size_t arrived = replyLength > 8 ? replyLength - 8u : 0u;
    return std::min<std::size_t>({getWord(reply, 3), arrived, room});
}

}  // namespace

CTWDevV20::CTWDevV20(tw::sys::IClock& clock) : CTWDevV20(clock, "TW V 2.0", "- Tarnwick Interface Ver 2.0 -") {}

CTWDevV20::CTWDevV20(tw::sys::IClock& clock, const char* signature, const char* info)
    : CTWDevVIf(clock), m_signature(signature), m_info(info) {}

bool CTWDevV20::HIDTxData(tw::hid::IHidDevice* handle, std::uint16_t length, const std::uint8_t* data) {
    const std::uint8_t id = reportIdFor(length);
    if (id == 0) return fail(kErrRejected);
    std::uint8_t report[kMaxBlock + 1];
    // Whatever came in before this request answers an earlier one: a reply that arrived after its
    // timeout, or another program's. Read as this request's reply, it would put every reply one behind.
    for (int stale = 0; stale < kStaleReportLimit && handle->readInputReport(report, sizeof report, 0) > 0;
         ++stale) {
    }
    report[0] = id;
    std::memcpy(report + 1, data, length);
    if (handle->sendFeatureReport(report, length + 1u) < 0) return fail(kErrTransfer);
    return true;
}

bool CTWDevV20::HIDRxData(tw::hid::IHidDevice* handle, std::uint16_t timeoutSeconds, std::uint16_t& length,
                          Block data) {
    std::uint8_t report[kMaxBlock + 1];
    int got = 0;
    for (std::uint16_t wait = 0; wait < timeoutSeconds && got == 0; ++wait) {
        got = handle->readInputReport(report, sizeof report, 1000);
    }
    if (got == 0) return fail(kErrTimeout);
    if (got < 0) return fail(kErrTransfer);
    const std::uint16_t size = blockSizeOf(report[0]);
    if (size == 0 || static_cast<std::size_t>(got) != size + 1u) return fail(kErrRejected);
    std::memcpy(data.data(), report + 1, size);
    if (size < kReadReach) std::memset(data.data() + size, 0, kReadReach - size);
    length = size;
    return true;
}

bool CTWDevV20::GetSignature(tw::hid::IHidDevice* handle, std::uint16_t& length,
                             std::span<std::uint8_t, kSignatureCapacity> data) {
    Request<16> request(kGroupGeneral, 0x8000);
    std::uint8_t reply[kMaxBlock];
    std::uint16_t replyLength = 0;
    if (!HIDTxData(handle, sizeof request.bytes, request.bytes)) return false;
    if (!HIDRxData(handle, kShortTimeout, replyLength, reply)) return false;
    if (!echoes(request.bytes, reply)) return fail(kErrEcho);
    length = static_cast<std::uint16_t>(statedBytes(reply, replyLength, data.size()));
    std::memcpy(data.data(), reply + 8, length);
    return true;
}

bool CTWDevV20::IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>& candidate) {
    if (!candidate) return fail(kErrNoHandle);
    std::uint8_t signature[kSignatureCapacity];
    std::uint16_t length = 0;
    if (!GetSignature(candidate.get(), length, signature)) return false;
    if (length != 8 || std::memcmp(signature, m_signature, 8) != 0) return fail(kErrRejected);
    m_hHandle = std::move(candidate);
    return true;
}

bool CTWDevV20::GetDeviceInfo(InfoText text) { return writeInfo(text, m_info); }

bool CTWDevV20::single(const std::uint8_t* request, std::uint16_t size, std::uint16_t timeoutSeconds,
                       Block reply, std::uint16_t* replyLength) {
    std::uint16_t length = 0;
    if (!HIDTxData(m_hHandle.get(), size, request)) return false;
    if (!HIDRxData(m_hHandle.get(), timeoutSeconds, length, reply)) return false;
    if (!echoes(request, reply.data())) return fail(kErrEcho);
    if (replyLength) *replyLength = length;
    return true;
}

bool CTWDevV20::polled(const std::uint8_t* request, std::uint16_t size, Block reply) {
    // Most commands are done at the first reply; the clock is read only once the dongle asks for patience.
    std::optional<tw::sys::IClock::TimePoint> deadline;
    for (;;) {
        if (!single(request, size, kShortTimeout, reply)) return false;
        if (getWord(reply.data(), 2) != 0) return true;
        if (getWord(reply.data(), 3) == 0xFFFF) return fail(kErrDeviceFailed);
        const auto now = m_clock.now();
        if (!deadline) deadline = now + kPolledLimit;
        if (now >= *deadline) return fail(kErrTimeout);
        // Paced a millisecond apart, so the limit holds on virtual time as on the real clock; a sleep, not
        // a spin, since a connect may keep the dongle busy for tens of seconds.
        m_clock.sleepFor(std::chrono::milliseconds(1));
    }
}

bool CTWDevV20::readData(const std::uint8_t* request, std::uint16_t timeoutSeconds, std::uint8_t* data,
                         std::uint16_t dataSize) {
    std::uint8_t reply[kMaxBlock];
    std::uint16_t replyLength = 0;
    if (!HIDTxData(m_hHandle.get(), 16, request)) return false;
    if (!HIDRxData(m_hHandle.get(), timeoutSeconds, replyLength, reply)) return false;
    if (replyLength != dataSize) return fail(kErrEcho);
    std::memcpy(data, reply, dataSize);
    return true;
}

bool CTWDevV20::program(const std::uint8_t* request, const std::uint8_t* data, std::uint16_t dataSize,
                        std::uint16_t timeoutSeconds) {
    std::uint8_t reply[kMaxBlock];
    std::uint16_t replyLength = 0;
    if (!single(request, 16, kShortTimeout, reply)) return false;
    if (!HIDTxData(m_hHandle.get(), dataSize, data)) return false;
    if (!HIDRxData(m_hHandle.get(), timeoutSeconds, replyLength, reply)) return false;
    if (!echoes(request, reply)) return fail(kErrEcho);
    return true;
}

bool CTWDevV20::DSPReset() {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupGeneral, 0x0000);
    std::lock_guard lock(m_lock);
    return HIDTxData(m_hHandle.get(), sizeof request.bytes, request.bytes);
}

bool CTWDevV20::BCMReset(std::uint16_t mode) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupModule, 0x7FFF);
    request.set(3, 1);
    request.set(4, mode & 1);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kShortTimeout, reply);
}

bool CTWDevV20::BCMGetStatus(BTState& status) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupModule, 0xFFFF);
    std::uint8_t reply[kMaxBlock];
    std::uint16_t replyLength = 0;
    std::lock_guard lock(m_lock);
    if (!single(request.bytes, sizeof request.bytes, kShortTimeout, reply, &replyLength)) return false;
    std::array<std::uint8_t, kStateSize> record{};
    std::memcpy(record.data(), reply + 8, statedBytes(reply, replyLength, record.size()));
    status = BTState::fromBytes(record);
    return true;
}

bool CTWDevV20::BCMTxCommand(std::uint16_t count, const std::uint16_t* words) {
    if (!m_hHandle) return fail(kErrNoHandle);
    if (count > kMaxCommandWords) return fail(kErrTooManyWords);
    // 16 bytes hold up to four words behind the header, 32 bytes twelve.
    Request<32> request(kGroupModule, 0x0000);
    request.set(3, count);
    for (std::uint16_t i = 0; i < count; ++i) request.set(4 + i, words[i]);
    const std::uint16_t size = count <= 4 ? 16 : 32;
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return polled(request.bytes, size, reply);
}

bool CTWDevV20::readAddress(std::uint16_t selector, BDAddr& addr) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupModule, 0x8000);
    request.set(3, 1);
    request.set(4, selector);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    if (!polled(request.bytes, sizeof request.bytes, reply)) return false;
    std::memcpy(addr.data(), reply + 18, addr.size());
    return true;
}

bool CTWDevV20::BCMGetCnntAddr(BDAddr& addr) { return readAddress(0xE000, addr); }

bool CTWDevV20::BCMGetHostAddr(std::uint16_t slot, BDAddr& addr) {
    return readAddress(static_cast<std::uint16_t>(0xE008 | (slot & 7)), addr);
}

// The address goes into the module's address register, then the action word applies it.
bool CTWDevV20::sendAddress(const BDAddr& addr, std::uint16_t action, Block reply) {
    Request<32> request(kGroupModule, 0x8000);
    request.set(3, 7);
    for (std::size_t i = 0; i < addr.size(); ++i) {
        request.set(4 + i, static_cast<std::uint16_t>(0x4000 + i * 0x100 + addr[i]));
    }
    request.set(10, action);
    return polled(request.bytes, sizeof request.bytes, reply);
}

bool CTWDevV20::BCMConnectHost(const BDAddr* addr) {
    if (!m_hHandle) return fail(kErrNoHandle);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    if (addr && !sendAddress(*addr, 0xD001, reply)) return false;
    Request<16> connect(kGroupModule, 0x8000);
    connect.set(3, 1);
    connect.set(4, 0xC001);
    return polled(connect.bytes, sizeof connect.bytes, reply);
}

bool CTWDevV20::BCMRemoveHost(const BDAddr* addr) {
    if (!m_hHandle) return fail(kErrNoHandle);
    if (!addr) return true;
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return sendAddress(*addr, 0xD002, reply);
}

bool CTWDevV20::BCMDisconnect() {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupModule, 0x8000);
    request.set(3, 1);
    request.set(4, 0xC000);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return polled(request.bytes, sizeof request.bytes, reply);
}

bool CTWDevV20::SFMGetID(std::uint8_t* buffer, std::uint16_t length) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0xF000);
    std::uint8_t reply[kMaxBlock];
    std::uint16_t replyLength = 0;
    std::lock_guard lock(m_lock);
    if (!single(request.bytes, sizeof request.bytes, kShortTimeout, reply, &replyLength)) return false;
    // The identification starts at byte 8; whatever is asked beyond the reply reads as 0.
    const std::size_t available = std::min<std::size_t>(length, replyLength - 8u);
    std::memcpy(buffer, reply + 8, available);
    std::memset(buffer + available, 0, length - available);
    return true;
}

bool CTWDevV20::SFMSetClkDiv(std::uint16_t divider) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0x7000);
    request.set(3, 1);
    request.set(4, divider);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kShortTimeout, reply);
}

bool CTWDevV20::SFMEraseChip() {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0x0001);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kChipEraseTimeout, reply);
}

bool CTWDevV20::SFMEraseSect(std::uint32_t sector) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0x0002);
    request.setSector(sector);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kSectorTimeout, reply);
}

bool CTWDevV20::SFMReadSect(std::uint32_t sector, Sector data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0x8000);
    request.setSector(sector);
    std::lock_guard lock(m_lock);
    return readData(request.bytes, kSectorTimeout, data.data(), kSectorSize);
}

bool CTWDevV20::SFMProgSect(std::uint32_t sector, ConstSector data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlash, 0x0000);
    request.setSector(sector);
    std::lock_guard lock(m_lock);
    return program(request.bytes, data.data(), kSectorSize, kSectorTimeout);
}

bool CTWDevV20::EEPEnable(std::int8_t enable) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupEeprom, 0x7000);
    request.set(2, static_cast<std::uint16_t>(enable));
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kShortTimeout, reply);
}

bool CTWDevV20::EEPProgPage(std::uint16_t address, ConstPage data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupEeprom, 0x0000);
    request.set(2, address & 0xFFC0);
    std::lock_guard lock(m_lock);
    return program(request.bytes, data.data(), kPageSize, kShortTimeout);
}

bool CTWDevV20::EEPReadPage(std::uint16_t address, Page data) {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupEeprom, 0x8000);
    request.set(2, address & 0xFFC0);
    std::lock_guard lock(m_lock);
    return readData(request.bytes, kShortTimeout, data.data(), kPageSize);
}

bool CTWDevV20::SFOpen() {
    if (!m_hHandle) return fail(kErrNoHandle);
    Request<16> request(kGroupFlashAccess, 0x7000);
    std::uint8_t reply[kMaxBlock];
    std::lock_guard lock(m_lock);
    return single(request.bytes, sizeof request.bytes, kShortTimeout, reply);
}
