#include "sim/SimDiskPort.h"

#include <cerrno>
#include <charconv>

namespace tw::sim {

namespace {

class SimDiskHandle final : public disk::IDisk {
public:
    SimDiskHandle(SimDongle& dongle, std::uint32_t generation) : m_dongle(dongle), m_generation(generation) {}
    ~SimDiskHandle() override { m_dongle.disk().unlockExclusive(m_exclusive); }
    SimDiskHandle(const SimDiskHandle&) = delete;
    SimDiskHandle& operator=(const SimDiskHandle&) = delete;

    std::uint64_t length() override { return live() ? m_dongle.disk().length() : 0; }
    long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        return live() ? m_dongle.disk().readAt(offset, data, size) : -ENODEV;
    }
    long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        return live() ? m_dongle.disk().writeAt(offset, data, size) : -ENODEV;
    }
    bool lockExclusive() override {
        if (!live()) return false;
        if (m_exclusive == 0) m_exclusive = m_dongle.disk().lockExclusive();
        return m_exclusive != 0;
    }

private:
    bool live() const { return m_dongle.plugged() && m_dongle.generation() == m_generation; }
    SimDongle& m_dongle;
    const std::uint32_t m_generation;
    std::uint64_t m_exclusive = 0;  // the disk's token while this handle has it alone
};

constexpr std::string_view kPrefix = "simdisk:";

}  // namespace

std::vector<std::string> SimDiskPort::removableDisks() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < m_bus.dongleCount(); ++i) {
        SimDongle& dongle = m_bus.dongle(i);
        if (isOneX(dongle.version()) && dongle.plugged())
            out.push_back(std::string(kPrefix) + std::to_string(i) + "#" + std::to_string(dongle.generation()));
    }
    return out;
}

std::unique_ptr<disk::IDisk> SimDiskPort::open(const std::string& path) {
    if (path.rfind(kPrefix, 0) != 0) return nullptr;
    const char* first = path.data() + kPrefix.size();
    const char* last = path.data() + path.size();
    std::size_t index = 0;
    std::uint32_t generation = 0;
    auto [hash, error] = std::from_chars(first, last, index);
    if (error != std::errc() || hash == last || *hash != '#') return nullptr;
    auto [end, error2] = std::from_chars(hash + 1, last, generation);
    if (error2 != std::errc() || end != last || index >= m_bus.dongleCount()) return nullptr;
    SimDongle& dongle = m_bus.dongle(index);
    if (!isOneX(dongle.version()) || !dongle.plugged() || dongle.generation() != generation) return nullptr;
    return std::make_unique<SimDiskHandle>(dongle, generation);
}

}  // namespace tw::sim
