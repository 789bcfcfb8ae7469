#include "sim/SimServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/hid/SimWire.h"

namespace tw::sim {

using hid::simwire::Op;
using hid::simwire::Reader;
using hid::simwire::Writer;

namespace {

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool someoneListens(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool live = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return live;
}

}  // namespace

SimServer::SimServer(SimBus& bus, SimControl& control) : m_bus(bus), m_control(control), m_diskPort(bus) {}

SimServer::~SimServer() { stop(); }

bool SimServer::listen(const std::string& path, std::string& error) {
    sockaddr_un address;
    if (!addressOf(path, address)) {
        error = "socket path too long or empty: " + path;
        return false;
    }
    struct stat info{};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = path + " exists and is not a socket";
            return false;
        }
        if (someoneListens(address)) {
            error = "another daemon serves " + path;
            return false;
        }
        ::unlink(path.c_str());
    }
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Only this user may drive the virtual dongles.
    const mode_t previous = ::umask(0077);
    const int bound = ::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::listen(m_listen, 16) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_path = path;
    return true;
}

void SimServer::serve() {
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard guard(m_lock);
        if (m_stopping) {
            if (fd >= 0) ::close(fd);
            return;
        }
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        for (auto& thread : m_finished) thread.join();
        m_finished.clear();
        m_connections.emplace(fd, std::thread(&SimServer::connection, this, fd));
    }
}

void SimServer::stop() {
    std::map<int, std::thread> connections;
    std::vector<std::thread> finished;
    {
        std::lock_guard guard(m_lock);
        if (m_stopping || m_listen < 0) return;
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        for (auto& [fd, thread] : m_connections) ::shutdown(fd, SHUT_RDWR);
    }
    // Connection threads remove themselves from the map; wait until they all have.
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            if (m_connections.empty()) {
                finished.swap(m_finished);
                break;
            }
        }
        // A connection may sit in a read with a timeout: its thread ends when the read does.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& thread : finished) thread.join();
    ::close(m_listen);
    ::unlink(m_path.c_str());
}

void SimServer::connection(int fd) {
    Opened opened;
    std::vector<std::uint8_t> request;
    while (hid::simwire::readFrame(fd, request) && answer(fd, request, opened)) {
    }
    for (auto handle : opened.interfaces) m_bus.close(handle);
    for (auto handle : opened.disks) closeDisk(handle);
    {
        // Leave the table before the descriptor is closed: accept() may hand out its number again at once.
        std::lock_guard guard(m_lock);
        auto it = m_connections.find(fd);
        if (it != m_connections.end()) {
            m_finished.push_back(std::move(it->second));
            m_connections.erase(it);
        }
    }
    ::close(fd);
}

void SimServer::closeDisk(std::uint64_t handle) {
    std::lock_guard guard(m_diskLock);
    m_disks.erase(handle);
}

bool SimServer::answerDisk(Op op, Reader& in, Writer& out, Opened& opened) {
    if (op == Op::DiskList) {
        const auto paths = m_diskPort.removableDisks();
        out.u32(static_cast<std::uint32_t>(paths.size()));
        for (const auto& path : paths) out.str(path);
        return true;
    }
    if (op == Op::DiskOpen) {
        const std::string path = in.str();
        if (!in.ok()) return false;
        std::shared_ptr<disk::IDisk> disk = m_diskPort.open(path);
        std::uint64_t handle = 0;
        if (disk) {
            std::lock_guard guard(m_diskLock);
            handle = m_nextDisk++;
            m_disks.emplace(handle, std::move(disk));
            opened.disks.push_back(handle);
        }
        out.u64(handle);
        return true;
    }
    const std::uint64_t handle = in.u64();
    if (!in.ok()) return false;
    if (op == Op::DiskClose) {
        closeDisk(handle);
        std::erase(opened.disks, handle);
        return true;
    }
    std::shared_ptr<disk::IDisk> disk;
    {
        std::lock_guard guard(m_diskLock);
        auto it = m_disks.find(handle);
        if (it != m_disks.end()) disk = it->second;
    }
    switch (op) {
        case Op::DiskLength: out.u64(disk ? disk->length() : 0); return true;
        case Op::DiskLock: out.u8(disk && disk->lockExclusive() ? 1 : 0); return true;
        case Op::DiskRead: {
            const std::uint64_t offset = in.u64();
            const std::uint32_t size = in.u32();
            if (!in.ok() || size > (1u << 20)) return false;
            std::vector<std::uint8_t> buffer(size);
            const long result = disk ? disk->readAt(offset, buffer.data(), buffer.size()) : -EBADF;
            out.i32(static_cast<std::int32_t>(result)).bytes(buffer.data(), result > 0 ? static_cast<std::size_t>(result) : 0);
            return true;
        }
        case Op::DiskWrite: {
            const std::uint64_t offset = in.u64();
            const auto data = in.bytes();
            if (!in.ok()) return false;
            out.i32(static_cast<std::int32_t>(disk ? disk->writeAt(offset, data.data(), data.size()) : -EBADF));
            return true;
        }
        default: return false;
    }
}

bool SimServer::watch(int fd, std::uint16_t vendor, std::uint16_t product) {
    // Often enough to notice a scripted re-plug and the daemon's stop soon.
    constexpr auto kPatience = std::chrono::milliseconds(200);
    std::vector<std::uint8_t> sent;
    std::uint64_t seen = m_bus.plugChanges();
    for (;;) {
        Writer out;
        const auto infos = m_bus.enumerate(vendor, product);
        out.u32(static_cast<std::uint32_t>(infos.size()));
        for (const auto& info : infos) out.str(info.path).u16(info.vendorId).u16(info.productId);
        if (out.payload() != sent) {
            if (!hid::simwire::writeFrame(fd, out.payload())) return false;
            sent = out.payload();
        }
        seen = m_bus.waitPlugChange(seen, kPatience);
        // A watcher never sends again: anything to read, or a hang-up, means it is gone.
        pollfd peer{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&peer, 1, 0) != 0) return false;
        std::lock_guard guard(m_lock);
        if (m_stopping) return false;
    }
}

bool SimServer::answer(int fd, const std::vector<std::uint8_t>& request, Opened& opened) {
    Reader in(request);
    Writer out;
    const auto op = static_cast<Op>(in.u8());
    switch (op) {
        case Op::Enumerate: {
            const std::uint16_t vendor = in.u16();
            const std::uint16_t product = in.u16();
            if (!in.ok()) return false;
            const auto infos = m_bus.enumerate(vendor, product);
            out.u32(static_cast<std::uint32_t>(infos.size()));
            for (const auto& info : infos)
                out.str(info.path).u16(info.vendorId).u16(info.productId).u16(info.usagePage).u16(info.usage)
                    .i32(info.interfaceNumber).str(info.product);
            break;
        }
        case Op::Open: {
            const std::string path = in.str();
            if (!in.ok()) return false;
            const auto handle = m_bus.open(path);
            if (handle != 0) opened.interfaces.push_back(handle);
            out.u64(handle);
            break;
        }
        case Op::Close: {
            const auto handle = in.u64();
            if (!in.ok()) return false;
            // Clients pool their connections, so a handle may be closed on another one than opened it.
            m_bus.close(handle);
            std::erase(opened.interfaces, handle);
            break;
        }
        case Op::SetFeature:
        case Op::WriteOutput: {
            const auto handle = in.u64();
            const auto report = in.bytes();
            if (!in.ok()) return false;
            out.i32(op == Op::SetFeature ? m_bus.sendFeatureReport(handle, report.data(), report.size())
                                         : m_bus.writeOutputReport(handle, report.data(), report.size()));
            break;
        }
        case Op::GetFeature: {
            const auto handle = in.u64();
            auto buffer = in.bytes();
            if (!in.ok() || buffer.empty() || buffer.size() > 4096) return false;
            const int result = m_bus.getFeatureReport(handle, buffer.data(), buffer.size());
            out.i32(result).bytes(buffer.data(), result > 0 ? static_cast<std::size_t>(result) : 0);
            break;
        }
        case Op::ReadInput: {
            const auto handle = in.u64();
            const std::uint32_t length = in.u32();
            const int timeout = in.i32();
            if (!in.ok() || length > 4096) return false;
            std::vector<std::uint8_t> buffer(length);
            const int result = m_bus.readInputReport(handle, buffer.data(), buffer.size(), timeout);
            out.i32(result).bytes(buffer.data(), result > 0 ? static_cast<std::size_t>(result) : 0);
            break;
        }
        case Op::Control: {
            const std::uint32_t count = in.u32();
            std::vector<std::string> arguments;
            for (std::uint32_t i = 0; i < count && in.ok() && i < 64; ++i) arguments.push_back(in.str());
            if (!in.ok()) return false;
            std::string text;
            const int status = m_control.run(arguments, text);
            out.i32(status).str(text);
            break;
        }
        case Op::Watch: {
            const std::uint16_t vendor = in.u16();
            const std::uint16_t product = in.u16();
            return in.ok() && watch(fd, vendor, product);
        }
        case Op::DiskList:
        case Op::DiskOpen:
        case Op::DiskClose:
        case Op::DiskLength:
        case Op::DiskRead:
        case Op::DiskWrite:
        case Op::DiskLock:
            if (!answerDisk(op, in, out, opened)) return false;
            break;
        default: return false;
    }
    return hid::simwire::writeFrame(fd, out.payload());
}

}  // namespace tw::sim
