#include "platform/disk/LinuxDiskPort.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tw::disk {

namespace {

// O_DIRECT transfers need memory aligned to the device's logical block.
constexpr std::size_t kAlignment = 4096;

struct AlignedBuffer {
    explicit AlignedBuffer(std::size_t size)
        : bytes(static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment))) {}
    ~AlignedBuffer() { std::free(bytes); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    std::uint8_t* bytes;
};

int openDevice(const std::string& path, int extra) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_DIRECT | extra);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

class LinuxDisk final : public IDisk {
public:
    LinuxDisk(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~LinuxDisk() override { ::close(m_fd); }

    std::uint64_t length() override {
        std::uint64_t bytes = 0;
        return ::ioctl(m_fd, BLKGETSIZE64, &bytes) == 0 ? bytes : 0;
    }

    long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        AlignedBuffer buffer(size);
        if (!buffer.bytes) return -ENOMEM;
        ssize_t n;
        do {
            n = ::pread(m_fd, buffer.bytes, size, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        if (n < 0) return -errno;
        std::memcpy(data, buffer.bytes, static_cast<std::size_t>(n));
        return static_cast<long>(n);
    }

    long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        AlignedBuffer buffer(size);
        if (!buffer.bytes) return -ENOMEM;
        std::memcpy(buffer.bytes, data, size);
        ssize_t n;
        do {
            n = ::pwrite(m_fd, buffer.bytes, size, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        return n < 0 ? -errno : static_cast<long>(n);
    }

    bool lockExclusive() override {
        const int exclusive = openDevice(m_path, O_EXCL);
        if (exclusive < 0) return false;
        ::close(m_fd);
        m_fd = exclusive;
        return true;
    }

private:
    std::string m_path;
    int m_fd;
};

}  // namespace

std::vector<std::string> LinuxDiskPort::removableDisks() {
    std::vector<std::string> disks;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_places.blockClass, ec)) {
        std::ifstream flag(entry.path() / "removable");
        char removable = '0';
        if (!(flag >> removable) || removable != '1') continue;
        disks.push_back((m_places.devices / entry.path().filename()).string());
    }
    return disks;
}

std::unique_ptr<IDisk> LinuxDiskPort::open(const std::string& path) {
    const int fd = openDevice(path, 0);
    if (fd < 0) return nullptr;
    return std::make_unique<LinuxDisk>(path, fd);
}

}  // namespace tw::disk
