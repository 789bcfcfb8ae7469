#include "platform/hid/SimWire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw::hid::simwire {

namespace {

bool sendAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(fd, data, length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int connectSocket(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeFrame(int fd, const std::vector<std::uint8_t>& payload) {
    if (payload.size() > kMaxFrame) return false;
    const auto n = static_cast<std::uint32_t>(payload.size());
    // One send for the length and the payload, so the reader wakes once per frame, not twice.
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return sendAll(fd, frame.data(), frame.size());
}

bool readFrame(int fd, std::vector<std::uint8_t>& payload) {
    std::uint8_t header[4];
    if (!receiveAll(fd, header, 4)) return false;
    const std::uint32_t n = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t{header[3]} << 24;
    if (n > kMaxFrame) return false;
    payload.resize(n);
    return receiveAll(fd, payload.data(), n);
}

Writer& Writer::u8(std::uint8_t v) {
    m_out.push_back(v);
    return *this;
}

Writer& Writer::u16(std::uint16_t v) {
    return u8(v & 0xFF).u8(v >> 8);
}

Writer& Writer::u32(std::uint32_t v) {
    return u16(v & 0xFFFF).u16(v >> 16);
}

Writer& Writer::u64(std::uint64_t v) {
    return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32));
}

Writer& Writer::bytes(const std::uint8_t* data, std::size_t length) {
    u32(static_cast<std::uint32_t>(length));
    if (length > 0) m_out.insert(m_out.end(), data, data + length);
    return *this;
}

Writer& Writer::str(const std::string& text) {
    return bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool Reader::take(std::size_t n) {
    if (!m_ok || m_in.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

std::uint8_t Reader::u8() {
    return take(1) ? m_in[m_pos++] : 0;
}

std::uint16_t Reader::u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
}

std::uint32_t Reader::u32() {
    const std::uint32_t low = u16();
    return low | std::uint32_t{u16()} << 16;
}

std::uint64_t Reader::u64() {
    const std::uint64_t low = u32();
    return low | std::uint64_t{u32()} << 32;
}

std::vector<std::uint8_t> Reader::bytes() {
    const std::uint32_t n = u32();
    if (!take(n)) return {};
    std::vector<std::uint8_t> out(m_in.begin() + m_pos, m_in.begin() + m_pos + n);
    m_pos += n;
    return out;
}

std::string Reader::str() {
    const auto b = bytes();
    return {b.begin(), b.end()};
}

}  // namespace tw::hid::simwire
