#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "lib/base/TWDevTypes.h"
#include "platform/hid/IHidPort.h"
#include "platform/sys/IClock.h"

// One attached dongle, bound to its open HID interface. Each primitive returns true on success; on failure
// the reason stays in GetError() (tw::dev::kErr*). Every operation here fails with kErrNotSupported until
// an interface version offers it. The error word is shared by all callers: a thread reads it right after
// its own failed call and may see another thread's code.
class CTWDevVIf {
public:
    using Sector = std::span<std::uint8_t, tw::dev::kSectorSize>;
    using ConstSector = std::span<const std::uint8_t, tw::dev::kSectorSize>;
    using Page = std::span<std::uint8_t, tw::dev::kPageSize>;
    using ConstPage = std::span<const std::uint8_t, tw::dev::kPageSize>;
    using InfoText = std::span<char, tw::dev::kInfoTextSize>;

    explicit CTWDevVIf(tw::sys::IClock& clock) : m_clock(clock) {}
    virtual ~CTWDevVIf() = default;  // the handle closes with the object
    CTWDevVIf(const CTWDevVIf&) = delete;
    CTWDevVIf& operator=(const CTWDevVIf&) = delete;

    std::uint32_t GetError() const { return m_dwError.load(std::memory_order_relaxed); }

    // Recognises this interface version's firmware on a freshly opened interface. On success the object
    // takes the handle over; on refusal the caller keeps it, still open.
    virtual bool IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>& candidate);
    // The 30-character interface text and a NUL.
    virtual bool GetDeviceInfo(InfoText text);
    virtual bool DSPReset();
    virtual bool BCMReset(std::uint16_t mode);
    virtual bool BCMGetStatus(BTState& status);
    virtual bool BCMTxCommand(std::uint16_t count, const std::uint16_t* words);
    virtual bool BCMGetCnntAddr(BDAddr& addr);
    virtual bool BCMGetHostAddr(std::uint16_t slot, BDAddr& addr);
    // A null address reconnects without naming a client.
    virtual bool BCMConnectHost(const BDAddr* addr);
    // A null address succeeds without a transfer.
    virtual bool BCMRemoveHost(const BDAddr* addr);
    virtual bool BCMDisconnect();
    virtual bool SFMGetID(std::uint8_t* buffer, std::uint16_t length);
    virtual bool SFMSetClkDiv(std::uint16_t divider);
    virtual bool SFMEraseChip();
    virtual bool SFMEraseSect(std::uint32_t sector);
    virtual bool SFMReadSect(std::uint32_t sector, Sector data);
    virtual bool SFMProgSect(std::uint32_t sector, ConstSector data);
    virtual bool EEPEnable(std::int8_t enable);
    // Only the page part of the address (AND 0xFFC0) is sent.
    virtual bool EEPProgPage(std::uint16_t address, ConstPage data);
    virtual bool EEPReadPage(std::uint16_t address, Page data);

    // Raw serial-flash access for updates: SFOpen prepares it, SFClose ends it.
    virtual bool SFOpen();
    virtual void SFClose();
    virtual bool SFGetID(std::uint8_t* buffer, std::uint16_t length);
    virtual bool SFGetStatus(std::uint8_t& status);
    virtual bool SFSetClkDiv(std::uint16_t divider);
    virtual bool SFEraseChip();
    virtual bool SFEraseSect(std::uint32_t sector);
    virtual bool SFProgSect(std::uint32_t sector, ConstSector data);
    virtual bool SFReadSect(std::uint32_t sector, Sector data);

protected:
    bool fail(std::uint32_t error) {
        m_dwError.store(error, std::memory_order_relaxed);
        return false;
    }
    // Writes a 30-character interface text and its NUL, once a handle is held.
    bool writeInfo(InfoText text, const char* info);

    tw::sys::IClock& m_clock;
    std::unique_ptr<tw::hid::IHidDevice> m_hHandle;  // null while no dongle is bound

private:
    std::atomic<std::uint32_t> m_dwError{0};
};
