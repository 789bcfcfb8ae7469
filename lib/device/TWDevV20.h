#pragma once

#include <chrono>
#include <mutex>

#include "lib/device/TWDevVIf.h"

// Interface 2.0: size-coded blocks of 16 to 512 bytes behind report IDs 1 to 6; requests go out as feature
// reports, replies come back as input reports.
//
// Threads: any thread may call any operation. m_lock is held from before an operation's first request
// until after its last reply, so a reply is always read by the thread that sent its request (the device
// set's DongleLock also keeps other programs out). The exchange primitives (GetSignature, HIDTxData,
// HIDRxData) take no lock; the operations hold it for them.
class CTWDevV20 : public CTWDevVIf {
public:
    static constexpr std::size_t kMaxBlock = 512;
    static constexpr std::size_t kSignatureCapacity = 128;
    static constexpr std::uint16_t kReadReach = 32;
    // Stale input reports dropped before a request, at most (a device that never stops sending must not
    // keep a request from going out).
    static constexpr int kStaleReportLimit = 64;
    // A polled command that has not completed after this long fails with kErrTimeout. It is longer than
    // anything a dongle legitimately needs: a Bluetooth connect pages for at most about 41 s, and the
    // slowest single command, the chip erase, is given 60 s.
    static constexpr std::chrono::seconds kPolledLimit{60};

    using Block = std::span<std::uint8_t, kMaxBlock>;

    explicit CTWDevV20(tw::sys::IClock& clock);

    bool IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>& candidate) override;
    bool GetDeviceInfo(InfoText text) override;
    bool DSPReset() override;
    bool BCMReset(std::uint16_t mode) override;
    bool BCMGetStatus(BTState& status) override;
    bool BCMTxCommand(std::uint16_t count, const std::uint16_t* words) override;
    bool BCMGetCnntAddr(BDAddr& addr) override;
    bool BCMGetHostAddr(std::uint16_t slot, BDAddr& addr) override;
    bool BCMConnectHost(const BDAddr* addr) override;
    bool BCMRemoveHost(const BDAddr* addr) override;
    bool BCMDisconnect() override;
    bool SFMGetID(std::uint8_t* buffer, std::uint16_t length) override;
    bool SFMSetClkDiv(std::uint16_t divider) override;
    bool SFMEraseChip() override;
    bool SFMEraseSect(std::uint32_t sector) override;
    bool SFMReadSect(std::uint32_t sector, Sector data) override;
    bool SFMProgSect(std::uint32_t sector, ConstSector data) override;
    bool EEPEnable(std::int8_t enable) override;
    bool EEPProgPage(std::uint16_t address, ConstPage data) override;
    bool EEPReadPage(std::uint16_t address, Page data) override;

    bool SFOpen() override;
    void SFClose() override {}
    bool SFGetID(std::uint8_t* buffer, std::uint16_t length) override { return SFMGetID(buffer, length); }
    bool SFSetClkDiv(std::uint16_t divider) override { return SFMSetClkDiv(divider); }
    bool SFEraseChip() override { return SFMEraseChip(); }
    bool SFEraseSect(std::uint32_t sector) override { return SFMEraseSect(sector); }
    bool SFProgSect(std::uint32_t sector, ConstSector data) override { return SFMProgSect(sector, data); }
    bool SFReadSect(std::uint32_t sector, Sector data) override { return SFMReadSect(sector, data); }

    // The signature exchange; length receives the byte count copied, at most kSignatureCapacity.
    virtual bool GetSignature(tw::hid::IHidDevice* handle, std::uint16_t& length,
                              std::span<std::uint8_t, kSignatureCapacity> data);
    // Sends one block of 16, 32, 64, 128, 256 or 512 bytes, dropping the input reports that arrived before
    // it; any other length fails with kErrRejected.
    virtual bool HIDTxData(tw::hid::IHidDevice* handle, std::uint16_t length, const std::uint8_t* data);
    // Waits up to timeoutSeconds for the next block. Behind a block shorter than kReadReach, data is
    // zeroed up to kReadReach, the furthest any reply is read at a fixed place (an address at byte 18).
    virtual bool HIDRxData(tw::hid::IHidDevice* handle, std::uint16_t timeoutSeconds, std::uint16_t& length,
                           Block data);

protected:
    CTWDevV20(tw::sys::IClock& clock, const char* signature, const char* info);

private:
    // One request and one reply that must echo the request's w0 and w1; replyLength, when given, receives
    // the reply's block size.
    bool single(const std::uint8_t* request, std::uint16_t size, std::uint16_t timeoutSeconds, Block reply,
                std::uint16_t* replyLength = nullptr);
    // Request repeated until the dongle reports it done or failed.
    bool polled(const std::uint8_t* request, std::uint16_t size, Block reply);
    // One request answered by a bare data block of exactly dataSize bytes.
    bool readData(const std::uint8_t* request, std::uint16_t timeoutSeconds, std::uint8_t* data,
                  std::uint16_t dataSize);
    // A request whose block is followed by dataSize bytes sent as they are, acknowledged with the echo of
    // the first request.
    bool program(const std::uint8_t* request, const std::uint8_t* data, std::uint16_t dataSize,
                 std::uint16_t timeoutSeconds);
    bool readAddress(std::uint16_t selector, BDAddr& addr);
    bool sendAddress(const BDAddr& addr, std::uint16_t action, Block reply);

    const char* const m_signature;
    const char* const m_info;
    std::mutex m_lock;
};
