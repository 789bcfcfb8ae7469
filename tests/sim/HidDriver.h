#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/hid/IHidPort.h"
#include "sim/SimBus.h"

namespace tw::sim::test {

// Drives a dongle's command interface with raw reports, as a host would, for the simulator's own tests.
// Words are 16-bit little-endian; a block is the report without its ID byte.
class HidDriver {
public:
    // Opens the command interface of the bus's dongle at `index` (the interface on usage page 0xFFA0).
    HidDriver(SimBus& bus, std::size_t index = 0);

    hid::IHidDevice& device() { return *m_device; }
    bool opened() const { return m_device != nullptr; }

    // 2.x: sends w0, w1 and the further words in the smallest block (or the given size) that holds them.
    int send(std::initializer_list<std::uint16_t> words, std::size_t size = 0);
    int sendBlock(const std::vector<std::uint8_t>& block);
    // Reads one input report; the block (without ID) and its ID, or an empty block on timeout/failure.
    struct Reply {
        int result = 0;
        std::uint8_t id = 0;
        std::vector<std::uint8_t> block;
        std::uint16_t word(int i) const { return static_cast<std::uint16_t>(block[2 * i] | block[2 * i + 1] << 8); }
    };
    Reply read(int timeoutMs = 3000);
    // Sends and polls as the 2.x host does until done or failure; returns the last reply.
    Reply polled(std::initializer_list<std::uint16_t> words, int* requests = nullptr);

    // 1.x: one 64-byte block behind report ID 0.
    std::vector<std::uint8_t> fetch();
    int put(std::initializer_list<std::uint16_t> words, const std::vector<std::uint8_t>& bytesFrom8 = {});
    // TxRxCommand: send when ready, then fetch until w3 = 0; the completed block, empty if it never was.
    std::vector<std::uint8_t> txRx(std::initializer_list<std::uint16_t> words,
                                   const std::vector<std::uint8_t>& bytesFrom8 = {}, int attempts = 10000);

private:
    std::unique_ptr<hid::IHidPort> m_port;
    std::unique_ptr<hid::IHidDevice> m_device;
};

std::uint16_t wordAt(const std::vector<std::uint8_t>& block, std::size_t byte);

}  // namespace tw::sim::test
