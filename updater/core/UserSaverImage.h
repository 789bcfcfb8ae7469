#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tw::updater {

// The image of the user-saver region: its 128-byte header, then the Bluetooth module's configuration
// images one after another in the order they are added. Images named "..._C.BIN", "_A.BIN", "_K.BIN" and
// "_M.BIN" are entered in the header for device functions 1 to 4.
class UserSaverImage {
public:
    static constexpr std::uint32_t kHeaderSize = 128;

    // False when the buffer cannot be had.
    bool create(std::uint32_t regionSize);

    enum class AddResult { Added, AddedUnlisted, NoRoom };
    // Copies a module image behind the last one; NoRoom leaves the image as it was.
    AddResult add(std::string_view fileName, std::span<const std::uint8_t> bytes);
    // Writes the bytes used and free into the header.
    void finish();

    int listedImages() const { return m_listed; }
    // Header and images, up to the end of the last image.
    std::uint32_t usedBytes() const { return m_offset; }
    const std::vector<std::uint8_t>& image() const { return m_image; }

private:
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_offset = kHeaderSize;
    int m_listed = 0;
};

}  // namespace tw::updater
