// The updater's file lists (both versions) on any bytes, over a small fixed package tree: no crash, no
// write outside the images, and a finished disk image ends inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "updater/core/FatVolume.h"
#include "updater/core/FileListV1.h"
#include "updater/core/FileListV2.h"
#include "updater/core/ImageBuild.h"
#include "updater/core/UserSaverImage.h"
#include "updater/sample/SamplePackage.h"

namespace {

namespace fs = std::filesystem;

// The sample package's application folder, laid out once per run in a scratch folder.
const fs::path& appFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tw-fuzz-XXXXXX").string();
        static const fs::path root = ::mkdtemp(pattern.data());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        });
        tw::updater::sample::writeSamplePackage(root);
        return root / "Data" / "apps";
    }();
    return folder;
}

class Silent final : public tw::updater::IUpdateReport {
public:
    void log(std::string_view) override {}
    void lowerBar(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tw::updater;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FatVolume volume;
    UserSaverImage saver;
    Silent report;
    // A small volume, so that the fuzzer reaches its limits.
    if (volume.create("FUZZ", 0, 2048 * 512, 300 * 512, DosStamp{}) != FatVolume::CreateResult::Created) __builtin_trap();
    saver.create(0x3000);
    ImageBuild build(volume, saver, report);
    std::istringstream list(text);
    std::string first;
    std::getline(list, first);
    if (first.find("TARNWICK_FILELIST") != std::string::npos) {
        std::vector<std::string> lines;
        for (std::string line; std::getline(list, line);) lines.push_back(line);
        FileListV2(build, lines).run(appFolder());
    } else {
        list.clear();
        list.seekg(0);
        FileListV1(build).run(list, appFolder());
    }
    if (volume.usedBytes() > volume.image().size() || saver.usedBytes() > saver.image().size()) __builtin_trap();
    return 0;
}
