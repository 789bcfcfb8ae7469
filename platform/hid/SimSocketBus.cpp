#include "platform/hid/SimSocketBus.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/hid/SimHidPort.h"
#include "platform/hid/SimWire.h"
#include "platform/sys/NamedLock.h"

namespace tw::hid {

using simwire::Op;
using simwire::Reader;
using simwire::Writer;

SimSocketBus::SimSocketBus(std::string socketPath) : m_path(std::move(socketPath)) {}

SimSocketBus::~SimSocketBus() {
    for (int fd : m_idle) ::close(fd);
}

bool SimSocketBus::exchange(const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& answer) {
    int fd = -1;
    {
        std::lock_guard guard(m_lock);
        if (!m_idle.empty()) {
            fd = m_idle.back();
            m_idle.pop_back();
        }
    }
    if (fd < 0) fd = simwire::connectSocket(m_path);
    if (fd < 0) return false;
    if (!simwire::writeFrame(fd, request) || !simwire::readFrame(fd, answer)) {
        ::close(fd);
        return false;
    }
    std::lock_guard guard(m_lock);
    m_idle.push_back(fd);
    return true;
}

std::vector<HidDeviceInfo> SimSocketBus::enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::Enumerate)).u16(vendorId).u16(productId);
    std::vector<std::uint8_t> answer;
    if (!exchange(request.payload(), answer)) return {};
    Reader in(answer);
    std::vector<HidDeviceInfo> out;
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        HidDeviceInfo info;
        info.path = in.str();
        info.vendorId = in.u16();
        info.productId = in.u16();
        info.usagePage = in.u16();
        info.usage = in.u16();
        info.interfaceNumber = in.i32();
        info.product = in.str();
        if (in.ok()) out.push_back(std::move(info));
    }
    return out;
}

SimSocketBus::Handle SimSocketBus::open(const std::string& path) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::Open)).str(path);
    std::vector<std::uint8_t> answer;
    if (!exchange(request.payload(), answer)) return 0;
    Reader in(answer);
    const Handle handle = in.u64();
    return in.ok() ? handle : 0;
}

void SimSocketBus::close(Handle handle) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::Close)).u64(handle);
    std::vector<std::uint8_t> answer;
    exchange(request.payload(), answer);
}

int SimSocketBus::result(Writer& request, std::uint8_t* data, std::size_t length) {
    std::vector<std::uint8_t> answer;
    if (!exchange(request.payload(), answer)) return -1;
    Reader in(answer);
    const int result = in.i32();
    if (data) {
        const auto report = in.bytes();
        if (!in.ok() || report.size() > length) return -1;
        std::copy(report.begin(), report.end(), data);
        // A count beyond the bytes that came would let stale buffer bytes pass for the report's.
        if (result > static_cast<int>(report.size())) return -1;
    }
    return in.ok() ? result : -1;
}

int SimSocketBus::sendFeatureReport(Handle handle, const std::uint8_t* data, std::size_t length) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::SetFeature)).u64(handle).bytes(data, length);
    return result(request, nullptr, 0);
}

int SimSocketBus::writeOutputReport(Handle handle, const std::uint8_t* data, std::size_t length) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::WriteOutput)).u64(handle).bytes(data, length);
    return result(request, nullptr, 0);
}

int SimSocketBus::getFeatureReport(Handle handle, std::uint8_t* data, std::size_t length) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::GetFeature)).u64(handle).bytes(data, length);
    return result(request, data, length);
}

int SimSocketBus::readInputReport(Handle handle, std::uint8_t* data, std::size_t length, int timeoutMs) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::ReadInput)).u64(handle).u32(static_cast<std::uint32_t>(length)).i32(timeoutMs);
    return result(request, data, length);
}

std::string SimSocketBus::lockPath(const std::string& path) const {
    const std::filesystem::path socket(m_path);
    const std::string folder = socket.has_parent_path() ? socket.parent_path().string() : ".";
    return sys::NamedLock::pathIn(folder, socket.filename().string() + "-" + path);
}

int SimSocketBus::control(const std::vector<std::string>& arguments, std::string& text) {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::Control)).u32(static_cast<std::uint32_t>(arguments.size()));
    for (const auto& argument : arguments) request.str(argument);
    std::vector<std::uint8_t> answer;
    if (!exchange(request.payload(), answer)) return -1;
    Reader in(answer);
    const int status = in.i32();
    text = in.str();
    return in.ok() ? status : -1;
}

std::unique_ptr<IHidPort> createSimSocketPort(const std::string& socketPath) {
    return std::make_unique<SimHidPort>(std::make_shared<SimSocketBus>(socketPath));
}

}  // namespace tw::hid
