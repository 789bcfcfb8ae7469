#include "sim/SimDiskPort.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace tw::sim {

namespace {

std::string pathOf(std::size_t index, std::uint32_t generation) {
    return "simdisk:" + std::to_string(index) + "#" + std::to_string(generation);
}

// A handle stays bound to the plug-in it was opened on, as a real one does.
class SimDiskHandle final : public disk::IDisk {
public:
    SimDiskHandle(SimDisk& disk, std::uint32_t generation) : m_disk(disk), m_generation(generation) {}

    std::uint64_t length() override { return live() ? m_disk.length() : 0; }
    long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        return live() ? m_disk.read(offset, data, size) : -EIO;
    }
    long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        return live() ? m_disk.write(offset, data, size) : -EIO;
    }
    bool lockExclusive() override { return live() && m_disk.lockExclusive(); }

private:
    bool live() const { return m_disk.dongle().plugged() && m_disk.dongle().generation() == m_generation; }

    SimDisk& m_disk;
    const std::uint32_t m_generation;
};

}  // namespace

SimDisk& SimDiskPort::disk(std::size_t index) {
    std::lock_guard guard(m_mutex);
    std::unique_ptr<SimDisk>& slot = m_disks[index];
    if (!slot) slot = std::make_unique<SimDisk>(m_bus.dongle(index));
    return *slot;
}

std::vector<std::string> SimDiskPort::removableDisks() {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < m_bus.dongleCount(); ++i) {
        SimDongle& dongle = m_bus.dongle(i);
        if (isOneX(dongle.version()) && dongle.plugged()) paths.push_back(pathOf(i, dongle.generation()));
    }
    return paths;
}

std::unique_ptr<disk::IDisk> SimDiskPort::open(const std::string& path) {
    std::size_t index = 0;
    unsigned generation = 0;
    if (std::sscanf(path.c_str(), "simdisk:%zu#%u", &index, &generation) != 2) return nullptr;
    if (index >= m_bus.dongleCount()) return nullptr;
    SimDongle& dongle = m_bus.dongle(index);
    if (!isOneX(dongle.version()) || !dongle.plugged() || dongle.generation() != generation) return nullptr;
    return std::make_unique<SimDiskHandle>(disk(index), generation);
}

}  // namespace tw::sim
