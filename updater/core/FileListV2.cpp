#include "updater/core/FileListV2.h"

#include <algorithm>

#include "lib/base/Utf8Text.h"
#include "updater/core/UpdateErrors.h"

namespace tw::updater {

namespace fs = std::filesystem;

FileListV2::FileListV2(ImageBuild& build, std::vector<std::string> lines) : m_build(build) {
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), '\\', '/');
        // An empty line would name every path there is.
        if (line.empty()) continue;
        if (line.front() == '/') ++m_required;
        m_lines.push_back(std::move(line));
    }
}

bool FileListV2::named(const std::string& path) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& line) { return path.ends_with(line); });
}

bool FileListV2::folderClusters(const fs::path& folder, std::uint32_t& clusters) const {
    std::error_code error;
    std::uint64_t entries = 2;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::size_t units = Utf16FromUtf8(it->path().filename().string()).size();
        entries += 1 + (units + 12) / 13;
    }
    if (error) return false;
    const std::uint64_t bytes = entries * FatVolume::kEntrySize;
    clusters = static_cast<std::uint32_t>((bytes + m_build.clusterBytes() - 1) / m_build.clusterBytes());
    return true;
}

bool FileListV2::walk(const fs::path& folder, FatVolume::Directory& dir) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        const std::string full = path.string();
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            if (!named(full)) {
                m_build.log("Find the strange folder : " + full + ".\n");
                continue;
            }
            ++m_taken;
            std::uint32_t clusters = 0;
            if (!folderClusters(path, clusters)) return m_build.fail(kErrSourceFolder);
            FatVolume::Directory inner;
            if (!m_build.makeFolder(dir, name, clusters, inner) || !walk(path, inner)) return false;
            continue;
        }
        if (name == "Files.txt") continue;
        std::error_code sizeError;
        const std::uintmax_t size = it->file_size(sizeError);
        if (!sizeError && size >= 0x100000000u) continue;
        if (!named(full)) {
            m_build.log("Find the strange file : " + full + ".\n");
            continue;
        }
        ++m_taken;
        if (!m_build.takeFile(dir, path)) return false;
    }
    if (error) return m_build.fail(kErrSourceFolder);
    return true;
}

bool FileListV2::run(const fs::path& appFolder) {
    FatVolume::Directory root = m_build.root();
    if (!walk(appFolder, root)) return false;
    if (m_taken != m_required) return m_build.failWith(kErrMissingItem, "- ERROR : Lack any file for update!\n");
    return true;
}

}  // namespace tw::updater
