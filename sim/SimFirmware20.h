#pragma once

#include <optional>

#include "sim/SimFirmware.h"

namespace tw::sim {

// Interface 2.0 / 2.1: size-coded feature reports in (report IDs 1-6 for blocks of 16 to 512 bytes),
// input reports out. Replies echo w0 and w1; polled commands report w2 = done, w3 = 0xFFFF on failure,
// and a repeated identical request is a poll of the command in progress. Sector and page reads answer
// with the bare data; flash and EEPROM programs take their data as a second report.
class SimFirmware20 final : public SimFirmware {
public:
    SimFirmware20(SimHardware& hardware, bool v21);

    int setFeature(const std::uint8_t* data, std::size_t length, Effects& effects) override;
    int getFeature(std::uint8_t* data, std::size_t length) override;
    int writeOutput(const std::uint8_t* data, std::size_t length, Effects& effects) override;
    void restart() override;
    bool flashAccessOpen() const override { return m_flashAccess; }

private:
    enum class Armed { None, FlashSector, EepromPage };
    struct Pending {
        std::vector<std::uint8_t> request;
        std::uint32_t notDoneLeft = 0;
    };
    using Block = std::vector<std::uint8_t>;
    using Fault = std::optional<SimFaults::Fault>;

    Block command(const std::uint8_t* block, std::size_t size, const Fault& fault);
    Block dataStep(const std::uint8_t* block, std::size_t size, const Fault& fault);
    Block polled(const std::uint8_t* block, std::size_t size, const Fault& fault);

    SimHardware& m_hw;
    const bool m_v21;
    Armed m_armed = Armed::None;
    std::uint32_t m_armedAddress = 0;
    Fault m_armedFault;
    std::optional<Pending> m_pending;
    bool m_flashAccess = false;
};

}  // namespace tw::sim
