#include "updater/sample/SamplePackage.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "lib/flash/FlashLayout.h"

namespace tw::updater::sample {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRomHeadSize = 512;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<std::uint8_t> moduleImage(int function, const ModuleImageLayout& layout) {
    std::vector<std::uint8_t> image(kRomHeadSize + layout.contentSize, 0);
    std::uint8_t* head = image.data();
    const std::string texts = std::string(tw::flash::kRomHeadMarker) + "VERSION:" + tw::flash::kEepromLayout;
    std::copy(texts.begin(), texts.end(), image.begin());
    tw::flash::putSwapped32(head + 40, kRomHeadSize);
    tw::flash::putSwapped32(head + 44, layout.contentSize);
    tw::flash::putSwapped32(head + 48, layout.bdAddrAt);
    tw::flash::putSwapped32(head + 52, layout.bdAddrLength);
    tw::flash::putSwapped32(head + 64, layout.nameAt);
    tw::flash::putSwapped32(head + 68, layout.nameLength);
    std::uint8_t* content = head + kRomHeadSize;
    for (std::uint32_t i = 0; i < layout.contentSize; ++i) content[i] = static_cast<std::uint8_t>(i * 11 + function * 0x35);
    for (std::uint32_t i = 0; i < layout.bdAddrLength; ++i) content[layout.bdAddrAt + i] = 0;
    // The name is written with its terminating zero, one byte past the field, where the image keeps a zero.
    const std::uint32_t used = std::max(layout.nameLength, layout.placeholder);
    for (std::uint32_t i = 0; i <= used; ++i) content[layout.nameAt + i] = i < layout.placeholder ? 'Z' : 0;
    return image;
}

std::string moduleImageName(int function) {
    static constexpr char kLetters[] = "CAKM";
    return std::string("BCM-001_") + kLetters[(function - 1) & 3] + ".BIN";
}

void writeSamplePackage(const fs::path& folder) {
    std::vector<std::uint8_t> firmware(0x9A00);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 5 + (i >> 9));
    std::memcpy(firmware.data(), "TARNWICK DSP FIRMWARE 2.1", 25);
    writeBytes(folder / "Data" / "DSP-021.BIN", firmware);

    const fs::path apps = folder / "Data" / "apps";
    writeFile(apps / "Files.txt",
              "TARNWICK_FILELIST\n/autorun.inf\n/VandroAir.exe\n/Readme.txt\n/Manual\n/Manual/Getting started.html\n"
              "/Manual/Pairing a phone.html\n/Drivers\n/Drivers/tarnwick.inf\n/BCM-001_C.BIN\n/BCM-001_A.BIN\n"
              "/BCM-001_K.BIN\n/BCM-001_M.BIN\n");
    writeFile(apps / "autorun.inf", "[autorun]\r\nopen=VandroAir.exe\r\nlabel=Tarnwick\r\n");
    std::string program(40000, '\0');
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 13 + 7);
    writeFile(apps / "VandroAir.exe", "MZ" + program);
    writeFile(apps / "Readme.txt", "Tarnwick: one keyboard and mouse for your phone, tablet and computers.\r\n");
    writeFile(apps / "Manual" / "Getting started.html", "<html><body>Plug the dongle in.</body></html>\n");
    writeFile(apps / "Manual" / "Pairing a phone.html", "<html><body>Press Pair, type the PIN.</body></html>\n");
    writeFile(apps / "Drivers" / "tarnwick.inf", "; nothing to install\r\n");
    for (int function = 1; function <= 4; ++function) writeBytes(apps / moduleImageName(function), moduleImage(function));

    writeFile(folder / "Q740SFW.ENV" / "Q740SFW.INI", ".COM:TOVAK\n.DVL:Q740SFW.DVL\n.SFL:Tarnwick\n");
    writeFile(folder / "Q740SFW.ENV" / "Q740SFW.DVL", ".DEV:1D54:B001:Tarnwick 1.x\n.DEV:1D54:B002:Tarnwick 2.x\n");
}

}  // namespace tw::updater::sample
