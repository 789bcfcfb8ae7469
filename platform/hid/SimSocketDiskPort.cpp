#include "platform/hid/SimSocketDiskPort.h"

#include <algorithm>
#include <cerrno>

#include "platform/hid/SimWire.h"

namespace tw::hid {

using simwire::Op;
using simwire::Reader;
using simwire::Writer;

namespace {

class SimSocketDisk final : public disk::IDisk {
public:
    SimSocketDisk(std::shared_ptr<SimSocketBus> bus, std::uint64_t handle) : m_bus(std::move(bus)), m_handle(handle) {}
    ~SimSocketDisk() override {
        Writer request;
        request.u8(static_cast<std::uint8_t>(Op::DiskClose)).u64(m_handle);
        std::vector<std::uint8_t> answer;
        m_bus->exchange(request.payload(), answer);
    }

    std::uint64_t length() override {
        Writer request;
        request.u8(static_cast<std::uint8_t>(Op::DiskLength)).u64(m_handle);
        std::vector<std::uint8_t> answer;
        if (!m_bus->exchange(request.payload(), answer)) return 0;
        Reader in(answer);
        const std::uint64_t bytes = in.u64();
        return in.ok() ? bytes : 0;
    }
    long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        Writer request;
        request.u8(static_cast<std::uint8_t>(Op::DiskRead)).u64(m_handle).u64(offset).u32(static_cast<std::uint32_t>(size));
        std::vector<std::uint8_t> answer;
        if (!m_bus->exchange(request.payload(), answer)) return -EIO;
        Reader in(answer);
        const long result = in.i32();
        const auto bytes = in.bytes();
        if (!in.ok() || bytes.size() > size) return -EIO;
        std::copy(bytes.begin(), bytes.end(), data);
        return result;
    }
    long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        Writer request;
        request.u8(static_cast<std::uint8_t>(Op::DiskWrite)).u64(m_handle).u64(offset).bytes(data, size);
        std::vector<std::uint8_t> answer;
        if (!m_bus->exchange(request.payload(), answer)) return -EIO;
        Reader in(answer);
        const long result = in.i32();
        return in.ok() ? result : -EIO;
    }
    bool lockExclusive() override {
        Writer request;
        request.u8(static_cast<std::uint8_t>(Op::DiskLock)).u64(m_handle);
        std::vector<std::uint8_t> answer;
        if (!m_bus->exchange(request.payload(), answer)) return false;
        Reader in(answer);
        return in.u8() != 0 && in.ok();
    }

private:
    std::shared_ptr<SimSocketBus> m_bus;
    const std::uint64_t m_handle;
};

}  // namespace

SimSocketDiskPort::SimSocketDiskPort(std::string socketPath) : m_bus(std::make_shared<SimSocketBus>(std::move(socketPath))) {}

std::vector<std::string> SimSocketDiskPort::removableDisks() {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::DiskList));
    std::vector<std::uint8_t> answer;
    if (!m_bus->exchange(request.payload(), answer)) return {};
    Reader in(answer);
    std::vector<std::string> paths(in.u32());
    for (auto& path : paths) path = in.str();
    return in.ok() ? paths : std::vector<std::string>{};
}

std::unique_ptr<disk::IDisk> SimSocketDiskPort::open(const std::string& path) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::DiskOpen)).str(path);
    std::vector<std::uint8_t> answer;
    if (!m_bus->exchange(request.payload(), answer)) return nullptr;
    Reader in(answer);
    const std::uint64_t handle = in.u64();
    if (!in.ok() || handle == 0) return nullptr;
    return std::make_unique<SimSocketDisk>(m_bus, handle);
}

}  // namespace tw::hid
