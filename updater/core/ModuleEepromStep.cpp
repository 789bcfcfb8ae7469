#include "updater/core/ModuleEepromStep.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

#include "lib/flash/FlashLayout.h"

namespace tw::updater {

namespace fs = std::filesystem;
using tw::flash::getSwapped32;

namespace {

constexpr std::size_t kPage = 64;
constexpr std::size_t kHeadSize = 512;
constexpr std::size_t kNameBuffer = 32;

// The first file, folders skipped, whose name starts with "BCM-" and has "C" as its ninth character.
fs::path findImage(const fs::path& appFolder) {
    std::error_code error;
    for (fs::directory_iterator it(appFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        if (name.starts_with("BCM-") && name.size() > 8 && name[8] == 'C') return it->path();
    }
    return {};
}

}  // namespace

bool ModuleEepromStep::placeIdentity(const std::vector<std::uint8_t>& head, const std::string& moduleName,
                                     std::vector<std::uint8_t>& contents) {
    std::uint8_t name[kNameBuffer] = {};
    std::memcpy(name, moduleName.data(), std::min(moduleName.size(), kNameBuffer - 1));

    const std::size_t addressAt = getSwapped32(&head[48]) & 0xFFFF;
    const std::size_t addressLength = getSwapped32(&head[52]);
    const std::size_t nameAt = getSwapped32(&head[64]) & 0xFFFF;
    const std::size_t nameLength = getSwapped32(&head[68]);
    // Fields outside the contents would be written past them.
    if (addressLength == 0 || addressAt + addressLength > contents.size() || nameAt >= contents.size()) return false;

    // Drawn from the system's source: two dongles set up in the same second must differ.
    m_random.fill(std::span(&contents[addressAt], addressLength));
    contents[addressAt + addressLength - 1] = kAddressEnd;

    std::size_t placeholder = 0;
    while (placeholder < kNameBuffer - 1 && nameAt + placeholder < contents.size() && contents[nameAt + placeholder] == 'Z')
        ++placeholder;
    const std::size_t copied = std::min({std::max(nameLength, placeholder) + 1, kNameBuffer, contents.size() - nameAt});
    std::memcpy(&contents[nameAt], name, copied);
    return true;
}

bool ModuleEepromStep::program(std::ifstream& image, std::uint32_t base, const std::string& moduleName,
                               std::vector<std::uint8_t>& contents) {
    const std::size_t n = contents.size();
    std::vector<std::uint8_t> head(kHeadSize);
    image.clear();
    image.seekg(0);
    image.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(kHeadSize));
    m_view.log("Programming ROM......");
    image.clear();
    image.seekg(base);
    image.read(reinterpret_cast<char*>(contents.data()), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(image.gcount()) != n || !placeIdentity(head, moduleName, contents)) {
        m_view.log("[Fail]\n");
        return false;
    }
    const auto pageOf = [&](std::size_t offset) {
        std::array<std::uint8_t, kPage> page{};
        std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(offset), std::min(kPage, n - offset), page.begin());
        return page;
    };
    for (std::size_t offset = 0; offset < n; offset += kPage) {
        if (!m_devices.EEPProgPage(0, static_cast<std::uint16_t>(offset), pageOf(offset))) {
            m_view.log("[Fail]\n");
            return false;
        }
        m_view.lowerBar(static_cast<int>(offset * 100 / n));
        m_view.upperBar(static_cast<int>(50 + offset * 20 / n));
    }
    m_view.log("[OK]\n");
    m_view.lowerBar(100);
    m_view.log("Verifying......");
    for (std::size_t offset = 0; offset < n; offset += kPage) {
        std::array<std::uint8_t, kPage> back{};
        if (!m_devices.EEPReadPage(0, static_cast<std::uint16_t>(offset), back)) {
            m_view.log("[Fail]\n");
            return false;
        }
        if (back != pageOf(offset)) {
            m_view.log("[Fail]\n");
            status(147);
            return false;
        }
        m_view.lowerBar(static_cast<int>(offset * 100 / n));
        m_view.upperBar(static_cast<int>(70 + offset * 30 / n));
    }
    m_view.log("[OK]\n");
    return true;
}

bool ModuleEepromStep::run(const fs::path& appFolder, const std::string& moduleName) {
    bool failed = false;
    const fs::path file = findImage(appFolder);
    status(144);
    std::ifstream image;
    if (!file.empty()) image.open(file, std::ios::binary);
    std::vector<std::uint8_t> head(kHeadSize);
    if (image) image.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(kHeadSize));
    if (!image) {
        // No image of device function 1: nothing to program.
    } else if (!tw::flash::hasMarker(head.data(), tw::flash::kRomHeadMarker)) {
        status(145);
    } else {
        m_view.upperBar(50);
        m_view.lowerBar(0);
        const std::uint32_t n = getSwapped32(&head[44]) & 0xFFFF;
        const std::uint32_t base = getSwapped32(&head[40]) & 0xFFFF;
        std::vector<std::uint8_t> contents;
        try {
            contents.resize(n);
        } catch (const std::bad_alloc&) {
            status(140);
        }
        if (contents.size() == n && n > 0) {
            bool written = false;
            for (int attempt = 1; attempt <= kAttempts && !written; ++attempt) {
                written = program(image, base, moduleName, contents);
                if (!written && attempt < kAttempts) {
                    char line[64];
                    std::snprintf(line, sizeof line, "ROM program error. retry[%d]...\n", attempt);
                    m_view.log(line);
                }
            }
            m_view.upperBar(100);
            m_view.lowerBar(100);
            if (written) {
                status(148);
            } else {
                failed = true;
            }
        }
    }
    if (!m_devices.EEPEnable(0, 0)) {
        status(136);
        failed = true;
    }
    return !failed;
}

}  // namespace tw::updater
