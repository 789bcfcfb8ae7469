#pragma once

#include "lib/device/TWDevVIf.h"
#include "platform/disk/IDiskPort.h"

// Interface 1.0: one 64-byte feature block behind report ID 0 in each direction, marked 0x2ABF, with a
// ready/busy handshake polled through the block itself on the millisecond tick.
//
// Threads: no lock of its own; the device set's DongleLock serialises the operations.
class CTWDevV10 : public CTWDevVIf {
public:
    static constexpr std::size_t kBlockSize = 64;
    static constexpr int kReadyAttempts = 1000;      // TxCommand: ticks to wait for the device to be ready
    static constexpr int kCompleteAttempts = 10000;  // TxRxCommand: ticks to wait for completion

    using Block = std::span<std::uint8_t, kBlockSize>;
    using ConstBlock = std::span<const std::uint8_t, kBlockSize>;

    explicit CTWDevV10(tw::sys::IClock& clock);

    bool IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>& candidate) override;
    bool GetDeviceInfo(InfoText text) override;
    bool DSPReset() override;
    bool BCMReset(std::uint16_t mode) override;
    bool BCMGetStatus(BTState& status) override;
    bool BCMTxCommand(std::uint16_t count, const std::uint16_t* words) override;
    bool SFMEraseChip() override;
    bool SFMEraseSect(std::uint32_t sector) override;
    bool SFMReadSect(std::uint32_t sector, Sector data) override;
    bool SFMProgSect(std::uint32_t sector, ConstSector data) override;
    bool EEPEnable(std::int8_t enable) override;
    bool EEPProgPage(std::uint16_t address, ConstPage data) override;
    bool EEPReadPage(std::uint16_t address, Page data) override;

    virtual bool GetSignature(tw::hid::IHidDevice* handle, std::span<std::uint8_t, 32> signature);
    virtual bool GetVersion(tw::hid::IHidDevice* handle, std::uint16_t& version);
    // Waits until the device is ready for a command, then sends the request.
    virtual bool TxCommand(tw::hid::IHidDevice* handle, ConstBlock request);
    // TxCommand, then waits until the device has completed it; request then holds the reply block.
    virtual bool TxRxCommand(tw::hid::IHidDevice* handle, Block request);
    virtual bool HIDTxData(tw::hid::IHidDevice* handle, ConstBlock block);
    // Fetches the device's current block.
    virtual bool HIDRxData(tw::hid::IHidDevice* handle, Block block);
    // The disk's command-window switches of the update path.
    virtual bool UMSSelectMode();
    virtual bool UMSSetMedia(std::uint8_t flag);
    // 512 bytes at byte offset diskSector * 512 of the disk SFOpen found.
    virtual bool UMSWriteSector(std::uint32_t diskSector, ConstSector data);
    virtual bool UMSReadSector(std::uint32_t diskSector, Sector data);

    // Raw serial-flash access through the USB disk: SFOpen waits for the disk to vanish after "media
    // off" and come back as the command window, whose sector numbers carry the commands.
    static constexpr std::uint64_t kCommandWindowLength = 0x1FFFFFFFE00;
    static constexpr int kVanishPasses = 20;     // of 100 ticks each
    static constexpr int kReturnPasses = 500;    // of 10 ticks each
    bool SFOpen() override;
    void SFClose() override;
    bool SFGetID(std::uint8_t* buffer, std::uint16_t length) override;
    bool SFGetStatus(std::uint8_t& status) override;
    bool SFSetClkDiv(std::uint16_t divider) override;
    bool SFEraseChip() override;
    bool SFEraseSect(std::uint32_t sector) override;
    bool SFProgSect(std::uint32_t sector, ConstSector data) override;
    bool SFReadSect(std::uint32_t sector, Sector data) override;

protected:
    CTWDevV10(tw::sys::IClock& clock, std::uint16_t version, const char* info);

    // The dongle's disk between SFOpen and SFClose; null otherwise.
    std::unique_ptr<tw::disk::IDisk> m_hDisk;

private:
    const std::uint16_t m_version;
    const char* const m_info;
};
