#pragma once

#include <array>
#include <cstdint>

#include "lib/device/HIDTrans.h"

// The Mac front-end's view of the user blocks: their four flash addresses, derived from the table of
// contents' user-saver region (address A, size B) as A + B - 16384, ... A + B - 4096, and raw reads.
//
// Threads: no lock; one thread at a time.
class CFM25Q32 {
public:
    static constexpr int kMaxDevices = 6;

    explicit CFM25Q32(CHIDTrans& device) : m_device(device) {}
    CFM25Q32(const CFM25Q32&) = delete;
    CFM25Q32& operator=(const CFM25Q32&) = delete;

    // Reads flash sector 0 and derives the user blocks; 0 or the read's code (kErrFailed past kMaxDevices).
    std::int32_t Init(std::uint16_t index);
    bool isInitialised(std::uint16_t index) const { return index < kMaxDevices && m_records[index].valid; }
    // Flash address of user block k (0 to 3) of an initialised device.
    std::uint32_t userBlock(std::uint16_t index, int block) const { return m_records[index].userBlock[block]; }

    // length bytes from byte address into data; the whole sectors read stay in a buffer of our own.
    std::int32_t SF_ReadData(std::uint16_t index, std::uint32_t address, std::uint32_t length, std::uint8_t* data);

    static constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);

private:
    struct Record {
        bool valid = false;
        std::array<std::uint32_t, 4> userBlock{};
    };

    CHIDTrans& m_device;
    Record m_records[kMaxDevices];
};
