#pragma once

#include <filesystem>
#include <string>

#include "updater/core/FatVolume.h"
#include "updater/core/IUpdateReport.h"
#include "updater/core/UserSaverImage.h"

namespace tw::updater {

// What both file-list versions do with the items they take: files into the disk image (or, for module
// images "BCM-...", into the user-saver image) and folders with their "." and "..". A failure keeps its
// error code and ends the build.
class ImageBuild {
public:
    ImageBuild(FatVolume& volume, UserSaverImage& saver, IUpdateReport& report)
        : m_volume(volume), m_saver(saver), m_report(report) {}

    // A file of the package: its clusters, its entries in `dir` and its bytes, or its place in the
    // user-saver image.
    bool takeFile(FatVolume::Directory& dir, const std::filesystem::path& file);
    // A folder of `clusters` clusters with its entry in `parent`; the new folder's directory, already
    // holding "." and "..", in `folder`.
    bool makeFolder(FatVolume::Directory& parent, const std::string& name, std::uint32_t clusters,
                    FatVolume::Directory& folder);

    FatVolume::Directory root() const { return m_volume.root(); }
    void log(std::string_view text) { m_report.log(text); }
    bool fail(int error) {
        m_error = error;
        return false;
    }
    bool failWith(int error, const std::string& line) {
        m_report.log(line);
        return fail(error);
    }
    int error() const { return m_error; }
    std::uint32_t clusterBytes() const { return m_volume.clusterBytes(); }

private:
    bool noRoom(const std::string& name);

    FatVolume& m_volume;
    UserSaverImage& m_saver;
    IUpdateReport& m_report;
    int m_error = 0;
};

// Files named "BCM-..." are the module's configuration images.
bool isModuleImage(const std::string& name);

}  // namespace tw::updater
