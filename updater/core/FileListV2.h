#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "updater/core/ImageBuild.h"

namespace tw::updater {

// A version-2.00 file list ("TARNWICK_FILELIST" on its first line): every later line names an item of the
// application folder by the end of its path, and the lines that start with the separator are the items
// the package must hold. The walk takes the entries some line names, depth first in the order the system
// lists them, and logs what no line names.
class FileListV2 {
public:
    // The lines after the first, CR and LF removed; "\" reads as "/" so that lists made on Windows serve.
    FileListV2(ImageBuild& build, std::vector<std::string> lines);

    // Walks the application folder into the images; false with the build's error set.
    bool run(const std::filesystem::path& appFolder);

private:
    bool walk(const std::filesystem::path& folder, FatVolume::Directory& dir);
    bool named(const std::string& path) const;
    // Clusters a folder needs for the entries of every item in it.
    bool folderClusters(const std::filesystem::path& folder, std::uint32_t& clusters) const;

    ImageBuild& m_build;
    std::vector<std::string> m_lines;
    int m_required = 0;
    int m_taken = 0;
};

}  // namespace tw::updater
