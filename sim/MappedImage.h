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
    // Opens the file. When it is absent, a zero-filled image is made beside it under a name of its own
    // (created then says so); it takes the file's name only with commit(), once its contents are whole, so
    // a start that fails or is killed on the way leaves nothing a later start would take for a kept image.
    // A file of another size is refused rather than cut or grown: it is not an image of this memory. Null
    // with a reason on failure.
    static std::unique_ptr<MappedImage> open(const std::string& path, std::size_t size, bool& created,
                                             std::string& error);
    // A created image that was never committed is removed.
    ~MappedImage();
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;

    std::span<std::uint8_t> bytes() { return {m_data, m_size}; }
    // Writes a created image's bytes out and gives it the file's name; nothing to do for an opened one.
    bool commit(std::string& error);
    // Writes the changed pages to the file now.
    void sync();

private:
    MappedImage(int fd, std::uint8_t* data, std::size_t size, std::string path, std::string pending)
        : m_fd(fd), m_data(data), m_size(size), m_path(std::move(path)), m_pending(std::move(pending)) {}
    int m_fd;
    std::uint8_t* m_data;
    std::size_t m_size;
    std::string m_path;
    std::string m_pending;  // the name of a created image until it is committed; empty after
};

}  // namespace tw::sim
