#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/disk/IDiskPort.h"
#include "platform/sys/IRandomSource.h"
#include "sim/SimDiskPort.h"
#include "tests/device/SimRig.h"
#include "tests/settings/TempFolder.h"
#include "updater/core/IUpdateReport.h"
#include "updater/core/UpdateImage.h"
#include "updater/sample/SamplePackage.h"

// What the image and write steps reported: the log as one text, and every lower-bar value.
struct RecordingReport final : tw::updater::IUpdateReport {
    std::string text;
    std::vector<int> bars;
    std::function<void(std::string_view)> onLog;  // called as each line is logged
    void log(std::string_view line) override {
        text += line;
        if (onLog) onLog(line);
    }
    void lowerBar(int percent) override { bars.push_back(percent); }
    int count(std::string_view what) const {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// Bytes that follow a counter, so that tests see what was drawn.
struct CountingRandom final : tw::sys::IRandomSource {
    std::uint8_t next = 1;
    void fill(std::span<std::uint8_t> bytes) override {
        for (std::uint8_t& b : bytes) b = next++;
    }
};

// An update package in a scratch folder, laid out as the updater expects it beside its executable.
struct PackageTree {
    TempFolder temp;
    std::filesystem::path root = temp.path();
    std::filesystem::path apps = root / "Data" / "apps";

    PackageTree() { std::filesystem::create_directories(apps); }

    void file(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((apps / relative).parent_path());
        std::ofstream(apps / relative, std::ios::binary) << text;
    }
    void folder(const std::filesystem::path& relative) const { std::filesystem::create_directories(apps / relative); }
    void bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& data) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<std::streamsize>(data.size()));
    }
    // The four module images, named in the list too.
    void moduleImages(std::vector<std::string>& lines, int count = 4) const {
        for (int f = 1; f <= count; ++f) {
            bytes(apps / tw::updater::sample::moduleImageName(f), tw::updater::sample::moduleImage(f));
            lines.push_back("/" + tw::updater::sample::moduleImageName(f));
        }
    }
    void listV2(const std::vector<std::string>& lines) const {
        std::string text = "TARNWICK_FILELIST\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        file("Files.txt", text);
    }
    std::filesystem::path firmware(std::size_t size, const std::string& name = "DSP-007.BIN") const {
        std::vector<std::uint8_t> data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 3 + 1);
        bytes(root / "Data" / name, data);
        return root / "Data" / name;
    }
};

// A virtual dongle on virtual time, opened for raw flash access, with an image object on it.
struct ImageRig {
    SimRig rig;
    tw::sim::SimDiskPort disks{rig.bus};
    RecordingReport report;
    CountingRandom random;
    tw::sim::SimDongle& dongle;
    CUpdateImage image{rig.devices, rig.clock, random};

    explicit ImageRig(tw::sim::DongleOptions options = {}) : dongle(rig.bus.addDongle(options)) {
        tw::disk::setProcessDiskPort(&disks);
        image.setReport(&report);
        EXPECT_TRUE(rig.devices.OpenDevices());
        EXPECT_TRUE(rig.devices.SFOpen());
    }
    ~ImageRig() {
        rig.devices.SFClose();
        tw::disk::setProcessDiskPort(nullptr);
    }
    static tw::sim::DongleOptions options(tw::sim::InterfaceVersion version) {
        tw::sim::DongleOptions o;
        o.version = version;
        return o;
    }
    std::vector<std::uint8_t> flash(std::uint32_t at, std::uint32_t size) const { return dongle.flash().bytes(at, size); }
};

// Runs a shell command; its exit status and what it printed (both streams).
struct CommandResult {
    int status = -1;
    std::string output;
};
inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The whole volume as a file: the stored part, then zero sectors up to the disk's size.
inline void writeVolumeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& stored,
                            std::uint64_t totalBytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    out.close();
    std::filesystem::resize_file(path, totalBytes);
}
