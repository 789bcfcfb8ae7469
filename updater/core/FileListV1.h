#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "updater/core/ImageBuild.h"

namespace tw::updater {

// A version-1.00 file list: a script of tagged lines (".MF:name:" and the like, each field closed by
// ":"). A header up to ".FH" gives the counts; the body makes folders (".MD"), enters and leaves them
// (".GD", ".GU"), picks the source folder (".SD") and takes files from it (".MF") up to ".EX".
class FileListV1 {
public:
    explicit FileListV1(ImageBuild& build) : m_build(build) {}

    // Reads the list's remaining lines (the first one included) into the images; false with the
    // build's error set.
    bool run(std::istream& list, const std::filesystem::path& appFolder);

private:
    struct Line {
        bool tagged = false;
        std::string tag;
        std::vector<std::string> fields;  // only those closed by ":"
    };
    struct Frame {
        std::string name;
        FatVolume::Directory dir;
        std::map<std::string, FatVolume::Directory> made;  // folders made at this depth
    };

    static bool readLine(std::istream& list, Line& line, bool& blank);
    bool readHeader(std::istream& list);
    bool body(const Line& line, bool& done);
    bool wrongLine(const std::string& what);

    ImageBuild& m_build;
    std::filesystem::path m_appFolder;
    std::filesystem::path m_source;
    std::vector<Frame> m_frames;
};

}  // namespace tw::updater
