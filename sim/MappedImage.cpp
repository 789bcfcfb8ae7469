#include "sim/MappedImage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::sim {

std::unique_ptr<MappedImage> MappedImage::open(const std::string& path, std::size_t size, bool& created,
                                               std::string& error) {
    created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return nullptr;
        }
        created = fd >= 0;
    }
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) != size) {
        error = path + ": not an image of " + std::to_string(size) + " bytes";
        ::close(fd);
        return nullptr;
    }
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<MappedImage>(new MappedImage(fd, static_cast<std::uint8_t*>(data), size));
}

MappedImage::~MappedImage() {
    sync();
    ::munmap(m_data, m_size);
    ::close(m_fd);
}

void MappedImage::sync() { ::msync(m_data, m_size, MS_SYNC); }

}  // namespace tw::sim
