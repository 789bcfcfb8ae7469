#pragma once

#include <array>

#include "sim/SimFirmware.h"

namespace tw::sim {

// Interface 1.0 / 1.4: one 64-byte feature block behind report ID 0 in each direction. The fetched
// block carries the marker 0x2ABF, the ready/busy words (w2 = 1, w3 = 0 when idle and the last command is
// complete; w2 = 0, w3 = 1 while busy), reply data from byte 8 and the module's status record in bytes
// 48-63. Commands are carried out when sent; faults make the block report busy for a while.
class SimFirmware10 final : public SimFirmware {
public:
    SimFirmware10(SimHardware& hardware, bool v14);

    int setFeature(const std::uint8_t* data, std::size_t length, Effects& effects) override;
    int getFeature(std::uint8_t* data, std::size_t length) override;
    int writeOutput(const std::uint8_t*, std::size_t, Effects&) override { return -1; }
    void restart() override;
    bool flashAccessOpen() const override { return m_hw.disk.commandMode(); }

private:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kReplyArea = 40;  // bytes 8-47
    // Longer than the 1.x handshake's patience (10000 fetches): the host gives up first.
    static constexpr std::uint32_t kStuckFetches = 10001;

    void run(std::uint16_t group, std::uint16_t command, const std::uint8_t* block, const SimFaults::Fault* fault);

    SimHardware& m_hw;
    const bool m_v14;
    std::array<std::uint8_t, kReplyArea> m_reply{};
    std::uint32_t m_busyFetches = 0;
    sys::IClock::TimePoint m_busyUntil{};
    bool m_failed = false;
    std::uint32_t m_badMarkerFetches = 0;
    std::uint32_t m_refusedFetches = 0;
    std::uint32_t m_shortFetches = 0;
    std::array<std::uint8_t, 512> m_readBuffer{};
    std::array<std::uint8_t, 512> m_programBuffer{};
    std::array<std::uint8_t, 64> m_eepromBuffer{};
    std::array<std::uint8_t, 64> m_eepromRead{};
};

}  // namespace tw::sim
