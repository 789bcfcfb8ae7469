#include "tests/sim/HidDriver.h"

namespace tw::sim::test {

std::uint16_t wordAt(const std::vector<std::uint8_t>& block, std::size_t byte) {
    return static_cast<std::uint16_t>(block.at(byte) | block.at(byte + 1) << 8);
}

HidDriver::HidDriver(SimBus& bus, std::size_t index) : m_port(bus.hidPort()) {
    for (const auto& info : m_port->enumerate(kVendorId, 0)) {
        if (info.usagePage == kDongleUsagePage && info.path.rfind("sim:" + std::to_string(index) + ":", 0) == 0) {
            m_device = m_port->open(info.path);
            return;
        }
    }
}

int HidDriver::send(std::initializer_list<std::uint16_t> words, std::size_t size) {
    std::size_t need = 16;
    while (need < words.size() * 2) need *= 2;
    std::vector<std::uint8_t> block(size ? size : need, 0);
    std::size_t i = 0;
    for (std::uint16_t w : words) {
        block[i++] = w & 0xFF;
        block[i++] = w >> 8;
    }
    return sendBlock(block);
}

int HidDriver::sendBlock(const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> report(block.size() + 1);
    std::uint8_t id = 1;
    while ((std::size_t{16} << (id - 1)) < block.size() && id < 7) ++id;
    report[0] = id;
    std::copy(block.begin(), block.end(), report.begin() + 1);
    return m_device->sendFeatureReport(report.data(), report.size());
}

HidDriver::Reply HidDriver::read(int timeoutMs) {
    std::vector<std::uint8_t> buffer(513);
    Reply reply;
    reply.result = m_device->readInputReport(buffer.data(), buffer.size(), timeoutMs);
    if (reply.result > 0) {
        reply.id = buffer[0];
        reply.block.assign(buffer.begin() + 1, buffer.begin() + reply.result);
    }
    return reply;
}

HidDriver::Reply HidDriver::polled(std::initializer_list<std::uint16_t> words, int* requests) {
    int sent = 0;
    for (;;) {
        send(words);
        ++sent;
        Reply reply = read();
        if (reply.result <= 0 || reply.word(2) != 0 || reply.word(3) == 0xFFFF || sent > 100) {
            if (requests) *requests = sent;
            return reply;
        }
    }
}

std::vector<std::uint8_t> HidDriver::fetch() {
    std::vector<std::uint8_t> report(65, 0);
    const int n = m_device->getFeatureReport(report.data(), report.size());
    if (n != 65) return {};
    return {report.begin() + 1, report.end()};
}

int HidDriver::put(std::initializer_list<std::uint16_t> words, const std::vector<std::uint8_t>& bytesFrom8) {
    std::vector<std::uint8_t> report(65, 0);
    std::size_t i = 1;
    for (std::uint16_t w : words) {
        report[i++] = w & 0xFF;
        report[i++] = w >> 8;
    }
    std::copy(bytesFrom8.begin(), bytesFrom8.end(), report.begin() + 9);
    return m_device->sendFeatureReport(report.data(), report.size());
}

std::vector<std::uint8_t> HidDriver::txRx(std::initializer_list<std::uint16_t> words,
                                          const std::vector<std::uint8_t>& bytesFrom8, int attempts) {
    for (int i = 0; i < 1000; ++i) {
        const auto block = fetch();
        if (!block.empty() && wordAt(block, 6) < wordAt(block, 4)) break;
        if (i == 999) return {};
    }
    if (put(words, bytesFrom8) != 65) return {};
    for (int i = 0; i < attempts; ++i) {
        auto block = fetch();
        if (!block.empty() && wordAt(block, 0) == 0x2ABF && wordAt(block, 6) == 0) return block;
    }
    return {};
}

}  // namespace tw::sim::test
