#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "lib/device/DongleLock.h"
#include "lib/device/TWDevVIf.h"
#include "platform/hid/IHidPort.h"

// The attached and recognised dongles, numbered 0 to GetCount() - 1 in the order the HID port lists them.
// Each forwarded call names a device index first; an index not below the count fails with kErrBadIndex
// and touches no device; a device's failure copies its error into the set's.
//
// Every forwarded call, and the recognition of a dongle, holds that dongle's DongleLock for its whole run:
// one operation at a time per dongle across this process's threads and every other program. A call that
// waited too long for another program fails with kErrTimeout.
//
// Threads: any thread. OpenDevices and CloseDevices wait for the calls in flight and replace the objects
// alone (a dongle pulled out is closed on one thread while others are still talking to it); a call after
// them meets the new set. The error word is shared: a thread may see another thread's code.
class CTWDevice {
public:
    static constexpr int kMaxDevices = 32;

    // The process's set, made empty on first use, on the platform's HID port.
    static CTWDevice& GetInstance();

    CTWDevice() = default;
    CTWDevice(const CTWDevice&) = delete;
    CTWDevice& operator=(const CTWDevice&) = delete;

    // The port the next OpenDevices lists and opens through; it must outlive the set's use of it. Null
    // goes back to the platform's port.
    void SetHidPort(tw::hid::IHidPort* port);

    // Closes every device, then lists the dongle's HID interfaces and keeps each one a 1.x or 2.x object
    // recognises (1.0 before 1.4, 2.0 before 2.1), at most kMaxDevices. True also when none is found.
    bool OpenDevices();
    void CloseDevices();
    int GetCount() const { return m_nCount.load(std::memory_order_relaxed); }
    std::uint32_t GetError() const { return m_dwError.load(std::memory_order_relaxed); }
    // Lets a caller of the layers above, whose results are only true or false, tell afterwards whether a
    // device failed (GetError() not 0) or something else went wrong.
    void ClearError() { m_dwError.store(0, std::memory_order_relaxed); }

    // The HID path the device was opened at; empty for an index not below the count.
    std::string GetDevicePath(std::uint16_t index) const;
    bool GetDeviceInfo(std::uint16_t index, CTWDevVIf::InfoText text);
    bool DSPReset(std::uint16_t index);
    bool BCMReset(std::uint16_t index, std::uint16_t mode);
    bool BCMGetStatus(std::uint16_t index, BTState& status);
    bool BCMTxCommand(std::uint16_t index, std::uint16_t count, const std::uint16_t* words);
    bool BCMGetCnntAddr(std::uint16_t index, BDAddr& addr);
    bool BCMGetHostAddr(std::uint16_t index, std::uint16_t slot, BDAddr& addr);
    bool BCMConnectHost(std::uint16_t index, const BDAddr* addr);
    bool BCMRemoveHost(std::uint16_t index, const BDAddr* addr);
    bool BCMDisconnect(std::uint16_t index);
    bool SFMGetID(std::uint16_t index, std::uint8_t* buffer, std::uint16_t length);
    bool SFMSetClkDiv(std::uint16_t index, std::uint16_t divider);
    bool SFMEraseChip(std::uint16_t index);
    bool SFMEraseSect(std::uint16_t index, std::uint32_t sector);
    bool SFMReadSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::Sector data);
    bool SFMProgSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::ConstSector data);
    bool EEPEnable(std::uint16_t index, std::int8_t enable);
    bool EEPProgPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::ConstPage data);
    bool EEPReadPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::Page data);

    // Raw serial-flash access for updates, always on the first device.
    bool SFOpen();
    void SFClose();
    bool SFGetID(std::uint8_t* buffer, std::uint16_t length);
    bool SFGetStatus(std::uint8_t& status);
    bool SFSetClkDiv(std::uint16_t divider);
    bool SFEraseChip();
    bool SFEraseSect(std::uint32_t sector);
    bool SFProgSect(std::uint32_t sector, CTWDevVIf::ConstSector data);
    bool SFReadSect(std::uint32_t sector, CTWDevVIf::Sector data);

private:
    tw::hid::IHidPort& port();
    void closeLocked();
    template <typename Operation>
    bool forward(std::uint16_t index, Operation operation);
    bool fail(std::uint32_t error) {
        m_dwError.store(error, std::memory_order_relaxed);
        return false;
    }

    std::atomic<std::uint32_t> m_dwError{0};
    // Shared by the forwarded calls, exclusive while the set is closed or opened. A close or open takes
    // its turn first, so that calls coming after it wait instead of keeping it out for ever.
    std::shared_lock<std::shared_mutex> useSet() const;
    std::unique_lock<std::shared_mutex> replaceSet();
    mutable std::mutex m_setTurn;
    mutable std::shared_mutex m_setLock;
    std::atomic<int> m_nCount{0};
    std::unique_ptr<CTWDevVIf> m_pItems[kMaxDevices];
    std::string m_paths[kMaxDevices];
    std::unique_ptr<tw::dev::DongleLock> m_locks[kMaxDevices];
    tw::hid::IHidPort* m_pPort = nullptr;
    std::unique_ptr<tw::hid::IHidPort> m_pPlatformPort;
};
