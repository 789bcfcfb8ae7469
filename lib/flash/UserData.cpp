#include "lib/flash/UserData.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/sys/IClock.h"

CUserData& CUserData::getInstance() {
    static CUserData* const instance = new CUserData(CTkAccMem::getInstance());  // lives until the process ends
    return *instance;
}

std::int32_t CUserData::SaveUserData(std::uint16_t index, USERDATA kind, const std::uint8_t* data,
                                     std::uint32_t length) {
    if (kind >= std::size(kAreas) || length > kAreas[kind].writeSize) return kErrArgument;
    const Area& area = kAreas[kind];
    const std::uint32_t n = length ? length : area.writeSize;
    std::vector<std::uint8_t> back(n);
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        if (attempt > 0) tw::sys::processClock().sleepFor(std::chrono::milliseconds(kRetryDelayMs));
        if (!m_memory.SaveUserData(index, area.writeOffset, data, n)) return kErrSave;
        if (!m_memory.LoadUserData(index, area.writeOffset, back.data(), n)) return kErrSave;
        if (std::memcmp(back.data(), data, n) == 0) return 0;
    }
    return kErrMismatch;
}

std::int32_t CUserData::LoadUserData(std::uint16_t index, USERDATA kind, std::uint8_t* data, std::uint32_t length) {
    if (kind >= std::size(kAreas) || length >= kAreas[kind].readSize) return kErrArgument;
    const Area& area = kAreas[kind];
    const std::uint32_t n = length ? length : area.readSize;
    return m_memory.LoadUserData(index, area.readOffset, data, n) ? 0 : kErrLoad;
}
