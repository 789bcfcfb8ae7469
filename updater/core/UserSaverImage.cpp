#include "updater/core/UserSaverImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/flash/FlashLayout.h"

namespace tw::updater {

using tw::flash::putSwapped32;

bool UserSaverImage::create(std::uint32_t regionSize) {
    m_offset = kHeaderSize;
    m_listed = 0;
    try {
        m_image.assign(std::max(regionSize, kHeaderSize), 0);
    } catch (const std::bad_alloc&) {
        m_image.clear();
        return false;
    }
    std::uint8_t* header = m_image.data();
    std::memcpy(header, "TOVAK-USERSAVER", 16);
    std::memcpy(header + 16, "VERSION:", 8);
    std::memcpy(header + 24, tw::flash::kLayoutFiveImages, 8);
    putSwapped32(header + 36, kHeaderSize);
    putSwapped32(header + 40, kHeaderSize);
    putSwapped32(header + 44, regionSize - kHeaderSize);
    return true;
}

UserSaverImage::AddResult UserSaverImage::add(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    if (bytes.size() > m_image.size() - m_offset) return AddResult::NoRoom;
    std::copy(bytes.begin(), bytes.end(), m_image.begin() + m_offset);
    // Characters 8 to 13 of "BCM-nnn_X.BIN" name the device function.
    static constexpr std::string_view kEndings[] = {"_C.BIN", "_A.BIN", "_K.BIN", "_M.BIN"};
    const std::string_view ending = fileName.size() >= 13 ? fileName.substr(7, 6) : std::string_view{};
    const auto* found = std::find(std::begin(kEndings), std::end(kEndings), ending);
    AddResult result = AddResult::AddedUnlisted;
    if (found != std::end(kEndings)) {
        const auto slot = static_cast<std::size_t>(found - std::begin(kEndings));
        putSwapped32(&m_image[48 + 8 * slot], m_offset);
        putSwapped32(&m_image[52 + 8 * slot], static_cast<std::uint32_t>(bytes.size()));
        ++m_listed;
        result = AddResult::Added;
    }
    m_offset += static_cast<std::uint32_t>(bytes.size());
    return result;
}

void UserSaverImage::finish() {
    putSwapped32(&m_image[80], m_offset);
    putSwapped32(&m_image[84], static_cast<std::uint32_t>(m_image.size()) - m_offset);
}

}  // namespace tw::updater
