#pragma once

#include <cstdint>

#include "lib/flash/FlashLayout.h"
#include "lib/flash/TkAccessMemory.h"

// The dongle's user areas by kind (USERDATA). A save is written, read back and compared, up to
// kSaveAttempts times; results are 0 or a code. The configuration store and the key maps derive their
// dongle storage from it.
//
// Threads: no lock; one thread at a time.
class CUserData {
public:
    static constexpr std::int32_t kErrArgument = static_cast<std::int32_t>(0x80000000);
    static constexpr std::int32_t kErrMismatch = static_cast<std::int32_t>(0x80040007);
    static constexpr std::int32_t kErrLoad = static_cast<std::int32_t>(0x800400FF);
    static constexpr std::int32_t kErrSave = static_cast<std::int32_t>(0x8004010F);
    static constexpr int kSaveAttempts = 4;
    static constexpr std::uint32_t kRetryDelayMs = 200;

    // Where each kind is written and read, within the four user blocks laid end to end.
    struct Area {
        std::uint32_t writeOffset;
        std::uint32_t writeSize;
        std::uint32_t readOffset;
        std::uint32_t readSize;
    };
    static constexpr Area kAreas[] = {
        {0, 512, 0, 512},          // header sector of user block 0
        {0, 4096, 512, 3584},      // user block 0 whole; read without its header sector
        {4096, 4096, 4096, 4096},  // user blocks 1 to 3
        {8192, 4096, 8192, 4096},
        {12288, 4096, 12288, 4096},
    };

    static CUserData& getInstance();

    explicit CUserData(CTkAccMem& memory) : m_memory(memory) {}
    virtual ~CUserData() = default;
    CUserData(const CUserData&) = delete;
    CUserData& operator=(const CUserData&) = delete;

    // A length of 0 writes the kind's whole write size; data holds at least that many bytes.
    std::int32_t SaveUserData(std::uint16_t index, USERDATA kind, const std::uint8_t* data, std::uint32_t length);
    // A length of 0 reads the kind's whole read size; a length equal to or above it is refused.
    std::int32_t LoadUserData(std::uint16_t index, USERDATA kind, std::uint8_t* data, std::uint32_t length);

protected:
    // The flash layer the areas live in; the stores built on the areas refresh its layout through it.
    CTkAccMem& m_memory;
};
