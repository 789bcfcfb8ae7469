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
    std::string pending;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        // A start killed between a commit's link and unlink left the image under both names.
        ::unlink((path + ".new").c_str());
    } else if (errno == ENOENT) {
        pending = path + ".new";
        // What an earlier start left under this name was never whole: it is ours to replace. A fresh,
        // exclusive file is never someone else's file reached through a link.
        ::unlink(pending.c_str());
        fd = ::open(pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(pending.c_str());
            return nullptr;
        }
        created = fd >= 0;
    }
    if (fd < 0) {
        error = (pending.empty() ? path : pending) + ": " + std::strerror(errno);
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
        if (!pending.empty()) ::unlink(pending.c_str());
        return nullptr;
    }
    return std::unique_ptr<MappedImage>(new MappedImage(fd, static_cast<std::uint8_t*>(data), size, path, pending));
}

MappedImage::~MappedImage() {
    sync();
    ::munmap(m_data, m_size);
    ::close(m_fd);
    if (!m_pending.empty()) ::unlink(m_pending.c_str());
}

bool MappedImage::commit(std::string& error) {
    if (m_pending.empty()) return true;
    // A link never replaces a file that appeared under the name meanwhile.
    if (::msync(m_data, m_size, MS_SYNC) != 0 || ::fsync(m_fd) != 0 || ::link(m_pending.c_str(), m_path.c_str()) != 0) {
        error = m_path + ": " + std::strerror(errno);
        return false;
    }
    ::unlink(m_pending.c_str());
    m_pending.clear();
    return true;
}

void MappedImage::sync() { ::msync(m_data, m_size, MS_SYNC); }

}  // namespace tw::sim
