#include "lib/flash/FM25Q32.h"

#include <cstring>
#include <vector>

#include "lib/flash/FlashLayout.h"

using namespace tw::flash;

std::int32_t CFM25Q32::Init(std::uint16_t index) {
    if (index >= kMaxDevices) return kErrFailed;
    m_records[index].valid = false;
    std::uint8_t sector[kSectorSize];
    if (std::int32_t r = m_device.Device_ReadSect(index, 0, sector)) return r;
    const std::uint32_t end = getSwapped32(&sector[464 + 8 * kUserSaverRegion]) +
                              getSwapped32(&sector[468 + 8 * kUserSaverRegion]);
    for (int k = 0; k < 4; ++k) {
        m_records[index].userBlock[k] = end - static_cast<std::uint32_t>(kUserRegionSize - k * kUserBlockSize);
    }
    m_records[index].valid = true;
    return 0;
}

std::int32_t CFM25Q32::SF_ReadData(std::uint16_t index, std::uint32_t address, std::uint32_t length,
                                   std::uint8_t* data) {
    const std::uint32_t from = address % kSectorSize;
    // Enough whole sectors to cover the range, never fewer than (length / 512) + 1.
    const std::uint32_t sectors = static_cast<std::uint32_t>((from + std::uint64_t{length}) / kSectorSize + 1);
    std::vector<std::uint8_t> buffer(std::size_t{sectors} * kSectorSize);
    for (std::uint32_t s = 0; s < sectors; ++s) {
        const CTWDevVIf::Sector into(buffer.data() + s * kSectorSize, kSectorSize);
        if (std::int32_t r = m_device.Device_ReadSect(index, address / kSectorSize + s, into)) return r;
    }
    if (length > 0) std::memcpy(data, buffer.data() + from, length);
    return 0;
}
