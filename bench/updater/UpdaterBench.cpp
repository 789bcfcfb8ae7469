// The updater's disk image against the standard tools, and a whole update on a virtual dongle.
//   DiskImage/updater     builds the FAT16 image of a package of 400 files in 20 folders
//   DiskImage/mkfs_mcopy  mkfs.fat and mcopy -s of the same tree into a 16 MiB image file (the smallest FAT16
//                         volume mkfs.fat makes)
//   WholeUpdate           the update procedure on an in-process 2.1 dongle; the counter waited_ms is the
//                         virtual time of the waits the procedure prescribes (3 s before the search, 1 s
//                         before closing), which a real run adds to the measured time
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "sim/SimDiskPort.h"
#include "updater/core/FatVolume.h"
#include "updater/core/FileListV2.h"
#include "updater/core/ImageBuild.h"
#include "updater/core/UpdateProcedure.h"
#include "updater/core/UserSaverImage.h"
#include "updater/sample/SamplePackage.h"

namespace fs = std::filesystem;
using namespace tw::updater;

namespace {

constexpr std::uint32_t kStoredBytes = 0x38F000;
constexpr std::uint32_t kDiskBytes = 0x800000;

struct Tree {
    fs::path root;
    std::vector<std::string> lines;
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "tw-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        const fs::path apps = root / "apps";
        for (int folder = 0; folder < 20; ++folder) {
            const std::string name = "Folder number " + std::to_string(folder);
            fs::create_directories(apps / name);
            lines.push_back("/" + name);
            for (int file = 0; file < 20; ++file) {
                const std::string leaf = name + "/Document " + std::to_string(file) + ".html";
                std::ofstream(apps / leaf) << std::string(1000 + 97 * file, static_cast<char>('a' + file));
                lines.push_back("/" + leaf);
            }
        }
    }
    ~Tree() { fs::remove_all(root); }
};

class Silent final : public IUpdateReport {
public:
    void log(std::string_view) override {}
    void lowerBar(int) override {}
};

void updaterImage(benchmark::State& state) {
    Tree tree;
    Silent report;
    for (auto _ : state) {
        FatVolume volume;
        UserSaverImage saver;
        volume.create("TARNWICK", 0x41000, kDiskBytes, kStoredBytes, DosStamp{});
        saver.create(0x30000);
        ImageBuild build(volume, saver, report);
        if (!FileListV2(build, tree.lines).run(tree.root / "apps")) state.SkipWithError("the image failed");
        benchmark::DoNotOptimize(volume.image().data());
    }
}
BENCHMARK(updaterImage)->Name("DiskImage/updater")->Unit(benchmark::kMillisecond);

void standardTools(benchmark::State& state) {
    Tree tree;
    const std::string image = (tree.root / "disk.img").string();
    const std::string command = "rm -f '" + image + "' && mkfs.fat -F 16 -C '" + image + "' " +
                                "16384 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -s -i '" +
                                image + "' '" + (tree.root / "apps").string() + "'/* ::/";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("mkfs.fat or mcopy failed");
    }
}
BENCHMARK(standardTools)->Name("DiskImage/mkfs_mcopy")->Unit(benchmark::kMillisecond);

class Quiet final : public IUpdateView {
public:
    void log(std::string_view) override {}
    void lowerBar(int) override {}
    void status(int, std::string_view) override {}
    void clearLog() override {}
    void box(int, std::string_view) override {}
    bool askRetry(std::string_view) override { return false; }
    void upperBar(int) override {}
    void setButtonsEnabled(bool) override {}
    void closeWindow() override {}
};

void wholeUpdate(benchmark::State& state) {
    tw::sys::FakeClock clock;
    tw::sys::setProcessClock(&clock);
    tw::sim::SimBus bus(clock);
    bus.addDongle();
    auto port = bus.hidPort();
    CTWDevice devices;
    devices.SetHidPort(port.get());
    Tree tree;
    tw::updater::sample::writeSamplePackage(tree.root / "package");
    UpdaterTexts texts;
    texts.load(TW_SOURCE_DIR);
    Quiet view;
    CUpdateImage image(devices, clock, tw::sys::systemRandom());
    UpdateProcedure procedure(devices, image, clock, tw::sys::systemRandom(), view, texts);
    UpdateJob job;
    job.package.folder = tree.root / "package";
    double waited = 0;
    for (auto _ : state) {
        const auto start = clock.now();
        if (!procedure.run(job)) state.SkipWithError("the update failed");
        waited += std::chrono::duration<double, std::milli>(clock.now() - start).count();
    }
    state.counters["waited_ms"] = benchmark::Counter(waited, benchmark::Counter::kAvgIterations);
    devices.CloseDevices();
    tw::sys::setProcessClock(nullptr);
}
BENCHMARK(wholeUpdate)->Name("WholeUpdate")->Unit(benchmark::kMillisecond);

}  // namespace
