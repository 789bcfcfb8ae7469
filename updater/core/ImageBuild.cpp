#include "updater/core/ImageBuild.h"

#include <fstream>
#include <vector>

#include "lib/base/Utf8Text.h"
#include "updater/core/UpdateErrors.h"

namespace tw::updater {

namespace {

std::uint8_t fileAttributes(const std::string& name) {
    const bool program = name.ends_with("EXE") || name.ends_with("exe");
    return FatVolume::kAttrArchive | FatVolume::kAttrReadOnly | (program ? 0 : FatVolume::kAttrHidden);
}

// Reads up to `size` bytes; the count read, 0 when the read failed.
std::size_t readInto(std::ifstream& in, std::uint8_t* to, std::uint64_t size) {
    in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(size));
    return in.bad() ? 0 : static_cast<std::size_t>(in.gcount());
}

}  // namespace

bool isModuleImage(const std::string& name) { return name.starts_with("BCM-"); }

bool ImageBuild::noRoom(const std::string& name) {
    return failWith(kErrDiskImage, "- ERROR : The disk has no room for " + name + "!\n");
}

bool ImageBuild::takeFile(FatVolume::Directory& dir, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!in || error) return fail(kErrOpen);
    if (size > 0xFFFFFFFFu) return fail(kErrRead);
    if (isModuleImage(name)) {
        std::vector<std::uint8_t> bytes(size);
        if (size == 0 || readInto(in, bytes.data(), size) != size) return fail(kErrRead);
        if (m_saver.add(name, bytes) == UserSaverImage::AddResult::NoRoom) return fail(kErrUserSaverFull);
        return true;
    }
    const std::optional<std::uint16_t> cluster = m_volume.allocate(size);
    if (!cluster) return noRoom(name);
    if (!m_volume.addEntry(dir, Utf16FromUtf8(name), fileAttributes(name), *cluster, static_cast<std::uint32_t>(size)))
        return noRoom(name);
    if (size == 0 || readInto(in, m_volume.clusterData(*cluster), size) != size) return fail(kErrRead);
    return true;
}

bool ImageBuild::makeFolder(FatVolume::Directory& parent, const std::string& name, std::uint32_t clusters,
                            FatVolume::Directory& folder) {
    const std::optional<std::uint16_t> cluster = m_volume.allocate(std::uint64_t{clusters} * clusterBytes());
    if (!cluster || !m_volume.addEntry(parent, Utf16FromUtf8(name), FatVolume::kAttrFolder, *cluster, 0))
        return noRoom(name);
    folder = m_volume.folder(*cluster, clusters);
    if (!m_volume.addDotEntries(folder, parent.cluster)) return noRoom(name);
    return true;
}

}  // namespace tw::updater
