// A release's manifest and file-list entries on any bytes: parsing must not crash, and no path it
// accepts may be absolute, hold "..", or leave the version folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/ReleasePath.h"

namespace {

void CheckInside(const std::filesystem::path& relative) {
    const std::string text = relative.generic_string();
    if (relative.is_absolute() || text.empty() || text.find("..") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto path = tw::update::SafeReleasePath(bytes)) CheckInside(*path);
    if (const auto manifest = tw::update::CReleaseManifest::Parse(bytes)) {
        for (const auto& [relative, sum] : manifest->files()) CheckInside(relative);
    }
    return 0;
}
