#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tw::sim {

// A file that holds exactly the bytes of one memory (the flash or the EEPROM of a virtual dongle), mapped
// shared, so every change is the file's change: the state survives restarts and any tool can inspect it.
class MappedImage {
public:
    // Opens the file, or creates it zero-filled when absent (created then says so). A file of another size
    // is refused rather than cut or grown: it is not an image of this memory. Null with a reason on failure.
    static std::unique_ptr<MappedImage> open(const std::string& path, std::size_t size, bool& created,
                                             std::string& error);
    ~MappedImage();
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;

    std::span<std::uint8_t> bytes() { return {m_data, m_size}; }
    // Writes the changed pages to the file now.
    void sync();

private:
    MappedImage(int fd, std::uint8_t* data, std::size_t size) : m_fd(fd), m_data(data), m_size(size) {}
    int m_fd;
    std::uint8_t* m_data;
    std::size_t m_size;
};

}  // namespace tw::sim
