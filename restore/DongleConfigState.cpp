#include "restore/DongleConfigState.h"

#include <chrono>
#include <span>
#include <vector>

#include "lib/flash/UserData.h"
#include "lib/settings/ConfigChecksum.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IClock.h"

DongleConfigState CheckDongleConfig(CTkAccMem& memory, std::uint16_t device) {
    for (int attempt = 1; !memory.RefreshMemInfo(device); ++attempt) {
        if (attempt == CConfigMgr::kRefreshAttempts) return DongleConfigState::Unreadable;
        tw::sys::processClock().sleepFor(std::chrono::milliseconds(CConfigMgr::kRefreshDelayMs));
    }
    CUserData areas(memory);
    std::uint8_t headerSector[512];
    if (areas.LoadUserData(device, USERDATA_HEADER, headerSector, 0) != 0)
        return DongleConfigState::Unreadable;
    const auto header = tw::flash::USER0_HDR::fromBytes(
        std::span<const std::uint8_t, tw::flash::kHeaderSize>(headerSector, tw::flash::kHeaderSize));
    if (!header.hasSignature()) return DongleConfigState::Blank;
    if (header.dataSize > CConfigMgr::kMaxTextSize) return DongleConfigState::Damaged;
    if (header.checkFlag == 0 || header.dataChecksum == 0) return DongleConfigState::Intact;

    std::vector<std::uint8_t> text(header.dataSize);
    // A length of 0 asks for the whole area, which is what a full-size text needs.
    const std::uint32_t length = header.dataSize == CConfigMgr::kMaxTextSize ? 0 : header.dataSize;
    if (!text.empty() && areas.LoadUserData(device, USERDATA_CONFIG, text.data(), length) != 0)
        return DongleConfigState::Unreadable;
    return checksum::of(text) == header.dataChecksum ? DongleConfigState::Intact : DongleConfigState::Damaged;
}
