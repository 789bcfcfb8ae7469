#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::hid::simwire {

// The virtual dongle daemon's protocol on its Unix stream socket. Every message is a frame: a 32-bit
// little-endian payload length, then the payload; a request's payload starts with its operation byte.
// Requests and answers alternate on a connection. Numbers are little-endian; a text or byte string is a
// 32-bit length and its bytes.
enum class Op : std::uint8_t {
    Enumerate = 'E',   // u16 vendor, u16 product -> u32 n, n x (str path, u16 vendor, u16 product,
                       //   u16 usage page, u16 usage, i32 interface, str product)
    Open = 'O',        // str path -> u64 handle (0: absent)
    Close = 'C',       // u64 handle -> nothing
    SetFeature = 'S',  // u64 handle, bytes report -> i32 result
    GetFeature = 'G',  // u64 handle, bytes buffer (report ID first) -> i32 result, bytes report
    WriteOutput = 'W', // u64 handle, bytes report -> i32 result
    ReadInput = 'R',   // u64 handle, u32 length, i32 timeout ms -> i32 result, bytes report
    Control = 'X',     // u32 n, n x str argument -> i32 exit status, str text
    // The connection then carries only answers: the interfaces present at once, and again whenever the
    // set has changed (unplug, re-plug), until either side closes it.
    Watch = 'V',       // u16 vendor, u16 product -> repeated: u32 n, n x (str path, u16 vendor, u16 product)
    // The USB disks of 1.x dongles (results as in tw::disk::IDisk).
    DiskList = 'L',    // -> u32 n, n x str path
    DiskOpen = 'o',    // str path -> u64 handle (0: absent)
    DiskClose = 'c',   // u64 handle -> nothing
    DiskLength = 'n',  // u64 handle -> u64 bytes
    DiskRead = 'r',    // u64 handle, u64 offset, u32 size -> i32 result, bytes data
    DiskWrite = 'w',   // u64 handle, u64 offset, bytes data -> i32 result
    DiskLock = 'k',    // u64 handle -> u8 taken
};

// Frames larger than this are refused: no report or answer comes near it.
inline constexpr std::uint32_t kMaxFrame = 1u << 24;

// A new connection to the daemon's socket; -1 when nobody listens there.
int connectSocket(const std::string& path);

bool writeFrame(int fd, const std::vector<std::uint8_t>& payload);
// False on end of stream, an error or a frame over the limit.
bool readFrame(int fd, std::vector<std::uint8_t>& payload);

class Writer {
public:
    Writer& u8(std::uint8_t v);
    Writer& u16(std::uint16_t v);
    Writer& u32(std::uint32_t v);
    Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Writer& u64(std::uint64_t v);
    Writer& bytes(const std::uint8_t* data, std::size_t length);
    Writer& str(const std::string& text);
    std::vector<std::uint8_t>& payload() { return m_out; }

private:
    std::vector<std::uint8_t> m_out;
};

// Reads what a Writer wrote; any read past the end makes ok() false and yields zeros.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& payload) : m_in(payload) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    std::vector<std::uint8_t> bytes();
    std::string str();
    bool ok() const { return m_ok; }

private:
    bool take(std::size_t n);
    const std::vector<std::uint8_t>& m_in;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace tw::hid::simwire
