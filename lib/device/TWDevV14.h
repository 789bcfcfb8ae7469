#pragma once

#include "lib/device/TWDevV10.h"

// Interface 1.4: the 1.0 framing and commands under version word 1. Raw serial-flash access goes through
// a mailbox on the USB disk instead of the 1.0 command window: requests are written to disk sectors 16
// and 17 and replies read back from them, each block framed by a 32-byte marker at its start and end.
class CTWDevV14 : public CTWDevV10 {
public:
    static constexpr std::uint32_t kMarkerSector = 8;
    static constexpr std::uint32_t kMailboxSector = 16;
    static constexpr std::uint32_t kMailboxSecondSector = 17;

    explicit CTWDevV14(tw::sys::IClock& clock);

    bool SFOpen() override;
    bool SFGetID(std::uint8_t* buffer, std::uint16_t length) override;
    bool SFGetStatus(std::uint8_t& status) override;
    bool SFSetClkDiv(std::uint16_t divider) override;
    bool SFEraseChip() override;
    bool SFEraseSect(std::uint32_t sector) override;
    bool SFProgSect(std::uint32_t sector, ConstSector data) override;
    bool SFReadSect(std::uint32_t sector, Sector data) override;

private:
    // A request block: the markers, command and argument, and up to 256 bytes of data.
    bool sendMail(std::uint32_t diskSector, std::uint16_t command, std::uint16_t argument,
                  const std::uint8_t* data = nullptr);
    // A reply block, refused with kErrDisk unless both markers are intact.
    bool receiveMail(std::uint32_t diskSector, Sector block);
};
