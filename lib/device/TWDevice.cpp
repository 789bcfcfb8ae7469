#include "lib/device/TWDevice.h"

#include <algorithm>
#include <new>
#include <vector>

#include "lib/base/CLog.h"
#include "lib/device/TWDevV10.h"
#include "lib/device/TWDevV14.h"
#include "lib/device/TWDevV20.h"
#include "lib/device/TWDevV21.h"
#include "platform/hid/HidPortFactory.h"
#include "platform/sys/IClock.h"

using namespace tw::dev;

CTWDevice& CTWDevice::GetInstance() {
    static CTWDevice* const instance = new CTWDevice;  // lives until the process ends
    return *instance;
}

void CTWDevice::SetHidPort(tw::hid::IHidPort* port) { m_pPort = port; }

tw::hid::IHidPort& CTWDevice::port() {
    if (m_pPort) return *m_pPort;
    if (!m_pPlatformPort) m_pPlatformPort = tw::hid::createHidPort();
    return *m_pPlatformPort;
}

std::shared_lock<std::shared_mutex> CTWDevice::useSet() const {
    std::lock_guard turn(m_setTurn);
    return std::shared_lock(m_setLock);
}

std::unique_lock<std::shared_mutex> CTWDevice::replaceSet() {
    std::lock_guard turn(m_setTurn);
    return std::unique_lock(m_setLock);
}

void CTWDevice::CloseDevices() {
    const auto guard = replaceSet();
    closeLocked();
}

void CTWDevice::closeLocked() {
    const int count = GetCount();
    m_nCount.store(0, std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        m_pItems[i].reset();
        m_locks[i].reset();
    }
}

namespace {

// Offers the candidate to an object of each class in turn; the first that recognises it keeps it.
template <typename First, typename Second>
std::unique_ptr<CTWDevVIf> recogniseAs(tw::sys::IClock& clock, std::unique_ptr<tw::hid::IHidDevice>& candidate,
                                       bool& outOfMemory) {
    std::unique_ptr<CTWDevVIf> first(new (std::nothrow) First(clock));
    if (!first) {
        outOfMemory = true;
        return nullptr;
    }
    if (first->IsHIDHandle(candidate)) return first;
    first.reset();
    std::unique_ptr<CTWDevVIf> second(new (std::nothrow) Second(clock));
    if (!second) {
        outOfMemory = true;
        return nullptr;
    }
    if (second->IsHIDHandle(candidate)) return second;
    return nullptr;
}

}  // namespace

bool CTWDevice::OpenDevices() {
    const auto guard = replaceSet();
    closeLocked();
    tw::sys::IClock& clock = tw::sys::processClock();
    int count = 0;
    // hidapi lists an interface once per top-level collection; opened twice, one dongle would take two
    // indices, each with a lock of its own.
    std::vector<std::string> offered;
    for (const tw::hid::HidDeviceInfo& info : port().enumerate(kVendorId, 0)) {
        if (std::find(offered.begin(), offered.end(), info.path) != offered.end()) continue;
        offered.push_back(info.path);
        CLog::getInstance().print(__FILE__, __LINE__, "%z4[DEBUG] %s \n", info.path.c_str());
        if (count == kMaxDevices) {
            CLog::getInstance().print(__FILE__, __LINE__, "%z2[WARNING] More than %d dongles: %s left out\n",
                                      kMaxDevices, info.path.c_str());
            continue;
        }
        if (info.vendorId != kVendorId) continue;
        if (info.productId != kProductV1x && info.productId != kProductV2x) continue;
        std::unique_ptr<tw::hid::IHidDevice> candidate = port().open(info.path);
        if (!candidate) continue;
        // The signature exchange is an exchange like any other: another program's replies must not meet it.
        auto lock = std::make_unique<DongleLock>(candidate->lockPath());
        if (!lock->lock(clock)) continue;
        bool outOfMemory = false;
        std::unique_ptr<CTWDevVIf> device =
            info.productId == kProductV1x ? recogniseAs<CTWDevV10, CTWDevV14>(clock, candidate, outOfMemory)
                                          : recogniseAs<CTWDevV20, CTWDevV21>(clock, candidate, outOfMemory);
        lock->unlock();
        if (outOfMemory) return fail(kErrNoMemory);  // the dongles recognised so far stay
        if (!device) continue;                        // the refused candidate closes here
        m_paths[count] = info.path;
        m_locks[count] = std::move(lock);
        m_pItems[count++] = std::move(device);
        m_nCount.store(count, std::memory_order_relaxed);
    }
    return true;
}

std::string CTWDevice::GetDevicePath(std::uint16_t index) const {
    const auto guard = useSet();
    return index < GetCount() ? m_paths[index] : std::string();
}

template <typename Operation>
bool CTWDevice::forward(std::uint16_t index, Operation operation) {
    const auto guard = useSet();
    if (index >= GetCount()) return fail(kErrBadIndex);
    CTWDevVIf& device = *m_pItems[index];
    DongleLock& lock = *m_locks[index];
    if (!lock.lock(tw::sys::processClock())) return fail(kErrTimeout);
    const bool done = operation(device);
    lock.unlock();
    if (done) return true;
    return fail(device.GetError());
}

bool CTWDevice::GetDeviceInfo(std::uint16_t index, CTWDevVIf::InfoText text) {
    return forward(index, [&](CTWDevVIf& d) { return d.GetDeviceInfo(text); });
}
bool CTWDevice::DSPReset(std::uint16_t index) {
    return forward(index, [&](CTWDevVIf& d) { return d.DSPReset(); });
}
bool CTWDevice::BCMReset(std::uint16_t index, std::uint16_t mode) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMReset(mode); });
}
bool CTWDevice::BCMGetStatus(std::uint16_t index, BTState& status) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMGetStatus(status); });
}
bool CTWDevice::BCMTxCommand(std::uint16_t index, std::uint16_t count, const std::uint16_t* words) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMTxCommand(count, words); });
}
bool CTWDevice::BCMGetCnntAddr(std::uint16_t index, BDAddr& addr) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMGetCnntAddr(addr); });
}
bool CTWDevice::BCMGetHostAddr(std::uint16_t index, std::uint16_t slot, BDAddr& addr) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMGetHostAddr(slot, addr); });
}
bool CTWDevice::BCMConnectHost(std::uint16_t index, const BDAddr* addr) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMConnectHost(addr); });
}
bool CTWDevice::BCMRemoveHost(std::uint16_t index, const BDAddr* addr) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMRemoveHost(addr); });
}
bool CTWDevice::BCMDisconnect(std::uint16_t index) {
    return forward(index, [&](CTWDevVIf& d) { return d.BCMDisconnect(); });
}
bool CTWDevice::SFMGetID(std::uint16_t index, std::uint8_t* buffer, std::uint16_t length) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMGetID(buffer, length); });
}
bool CTWDevice::SFMSetClkDiv(std::uint16_t index, std::uint16_t divider) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMSetClkDiv(divider); });
}
bool CTWDevice::SFMEraseChip(std::uint16_t index) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMEraseChip(); });
}
bool CTWDevice::SFMEraseSect(std::uint16_t index, std::uint32_t sector) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMEraseSect(sector); });
}
bool CTWDevice::SFMReadSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::Sector data) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMReadSect(sector, data); });
}
bool CTWDevice::SFMProgSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::ConstSector data) {
    return forward(index, [&](CTWDevVIf& d) { return d.SFMProgSect(sector, data); });
}
bool CTWDevice::EEPEnable(std::uint16_t index, std::int8_t enable) {
    return forward(index, [&](CTWDevVIf& d) { return d.EEPEnable(enable); });
}
bool CTWDevice::EEPProgPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::ConstPage data) {
    return forward(index, [&](CTWDevVIf& d) { return d.EEPProgPage(address, data); });
}
bool CTWDevice::EEPReadPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::Page data) {
    return forward(index, [&](CTWDevVIf& d) { return d.EEPReadPage(address, data); });
}

bool CTWDevice::SFOpen() {
    return forward(0, [&](CTWDevVIf& d) { return d.SFOpen(); });
}
void CTWDevice::SFClose() {
    forward(0, [&](CTWDevVIf& d) {
        d.SFClose();
        return true;
    });
}
bool CTWDevice::SFGetID(std::uint8_t* buffer, std::uint16_t length) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFGetID(buffer, length); });
}
bool CTWDevice::SFGetStatus(std::uint8_t& status) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFGetStatus(status); });
}
bool CTWDevice::SFSetClkDiv(std::uint16_t divider) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFSetClkDiv(divider); });
}
bool CTWDevice::SFEraseChip() {
    return forward(0, [&](CTWDevVIf& d) { return d.SFEraseChip(); });
}
bool CTWDevice::SFEraseSect(std::uint32_t sector) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFEraseSect(sector); });
}
bool CTWDevice::SFProgSect(std::uint32_t sector, CTWDevVIf::ConstSector data) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFProgSect(sector, data); });
}
bool CTWDevice::SFReadSect(std::uint32_t sector, CTWDevVIf::Sector data) {
    return forward(0, [&](CTWDevVIf& d) { return d.SFReadSect(sector, data); });
}
