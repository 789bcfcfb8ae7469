// The update package turned into flash images: the layout read from the dongle, the firmware image, the
// FAT16 disk image (checked byte by byte and with fsck.fat and mtools) and the user-saver image, with the
// failures of both file-list versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lib/flash/FlashLayout.h"
#include "tests/updater/UpdaterRig.h"
#include "updater/core/ShortName.h"
#include "updater/core/UpdateErrors.h"

using namespace tw::updater;
using tw::flash::getSwapped32;
namespace fs = std::filesystem;

namespace {

std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t dword(const std::vector<std::uint8_t>& b, std::size_t at) { return word(b, at) | word(b, at + 2) << 16; }

std::string shortText(const ShortNameBytes& name) { return std::string(name.begin(), name.end()); }

// The short entry of the item whose 11-byte name is given, searched over the whole image.
const std::uint8_t* findEntry(const std::vector<std::uint8_t>& image, std::size_t from, const std::string& name) {
    for (std::size_t at = from; at + 32 <= image.size(); at += 32) {
        if (image[at + 11] != FatVolume::kAttrLongName && std::memcmp(&image[at], name.data(), 11) == 0) return &image[at];
    }
    return nullptr;
}

TEST(ShortNames, FollowTheEightThreeRuleOrGetAnAlias) {
    struct Case {
        std::u16string name;
        bool fits;
        std::string direct;  // or the alias with number 1
    };
    const Case cases[] = {
        {u"readme.txt", true, "README  TXT"},
        {u"Application.html", false, "APPLIC~1HTM"},
        {u"LICENSEAGREEMENT", false, "LICENS~1   "},
        {u"setup.EXE", true, "SETUP   EXE"},
        {u"a+b=c;d.html", false, "A_B_C_~1HTM"},
        {u"my file.txt", false, "MYFILE~1TXT"},  // a space cannot stand in a short name
        {u"\u00e9t\u00e9.doc", true, "\xe9T\xe9     DOC"},  // only a to z are upper-cased
        {u"noext", true, "NOEXT      "},
    };
    for (const Case& c : cases) {
        const ShortName name(c.name);
        EXPECT_EQ(name.fits(), c.fits);
        EXPECT_EQ(shortText(c.fits ? name.direct() : name.alias(1)), c.direct);
    }
    EXPECT_EQ(shortText(ShortName(u"Application.html").alias(12)), "APPLI~12HTM");
}

TEST(ShortNames, ChecksumOfTheStandard) {
    ShortNameBytes name;
    std::memcpy(name.data(), "README  TXT", 11);
    std::uint8_t sum = 0;
    for (std::uint8_t b : name) sum = static_cast<std::uint8_t>(((sum & 1) ? 0x80 : 0) + (sum >> 1) + b);
    EXPECT_EQ(shortNameChecksum(name), sum);
}

TEST(Volume, GeometryFollowsTheDiskSize) {
    struct Case {
        std::uint32_t total;
        std::uint32_t perCluster, fat, data, field19, field32;
    };
    const Case cases[] = {
        {0x2000, 1, 32, 104, 0x2000, 0x2000},     {0x4000, 1, 64, 168, 0x4000, 0x4000},
        {0x8000, 4, 32, 104, 0x8000, 0x8000},
        {0x10000, 8, 32, 104, 0, 0x10000},        {0x20000, 8, 64, 168, 0, 0x20000},
        {0x28000, 8, 128, 296, 0, 0x28000},       {0x80000, 16, 128, 296, 0, 0x80000},
        {0x80001, 64, 128, 296, 0, 0x80001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        FatVolume volume;
        ASSERT_EQ(volume.create("TARNWICK", 0x41000, c.total * 512, 0x100000, {}), FatVolume::CreateResult::Created);
        const auto& g = volume.geometry();
        EXPECT_EQ(g.sectorsPerCluster, c.perCluster);
        EXPECT_EQ(g.fatSectors, c.fat);
        EXPECT_EQ(g.data, c.data);
        EXPECT_EQ(g.startSector, 0x41000u / 512);
        const auto& image = volume.image();
        EXPECT_EQ(word(image, 19), c.field19);
        EXPECT_EQ(dword(image, 32), c.field32);
        EXPECT_EQ(image[13], c.perCluster);
        EXPECT_EQ(word(image, 22), c.fat);
    }
}

TEST(Volume, HeadOfTheVolume) {
    FatVolume volume;
    ASSERT_EQ(volume.create("Tarnwick Disk", 0x41000, 0x20000 * 512, 0x100000, {}), FatVolume::CreateResult::Created);
    const auto& b = volume.image();
    const std::uint8_t head[] = {235, 60, 144, 'B', 'S', 'D', ' ', ' ', '4', '.', '4', 0x00, 0x02, 8, 8, 0, 2, 0x00, 0x02};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b.begin()));
    EXPECT_EQ(b[21], 0xF8);
    EXPECT_EQ(word(b, 24), 32);
    EXPECT_EQ(word(b, 26), 16);
    EXPECT_EQ(dword(b, 28), 63u);
    EXPECT_EQ(b[36], 0x80);
    EXPECT_EQ(b[38], 0x29);
    EXPECT_EQ(dword(b, 39), 0xFA8B11F0u);
    EXPECT_EQ(std::string(&b[43], &b[54]), "Tarnwick Di") << "the root directory's label";
    EXPECT_EQ(std::string(&b[54], &b[62]), "FAT16   ");
    EXPECT_NE(std::search(b.begin(), b.begin() + 510, std::begin("Non-system disk"), std::end("Non-system disk") - 1),
              b.begin() + 510);
    EXPECT_EQ(word(b, 510), 0xAA55);
    const std::uint32_t fat1 = 8 * 512, fat2 = (8 + 64) * 512, root = (8 + 128) * 512;
    EXPECT_EQ(dword(b, fat1), 0xFFFFFFF8u);
    // The stored part holds (0x800 - 168) / 8 = 235 clusters; from there on the PC must not allocate.
    EXPECT_EQ(volume.clusterLimit(), 235u);
    EXPECT_EQ(word(b, fat1 + 2 * 234), 0);
    EXPECT_EQ(word(b, fat1 + 2 * 235), FatVolume::kGuardEntry);
    EXPECT_EQ(word(b, fat1 + 2 * (64 * 256 - 1)), FatVolume::kGuardEntry);
    EXPECT_TRUE(std::equal(b.begin() + fat1, b.begin() + fat2, b.begin() + fat2)) << "two equal FATs";
    EXPECT_EQ(std::string(&b[root], &b[root + 11]), "Tarnwick Di");
    EXPECT_EQ(b[root + 11], FatVolume::kAttrLabel);
}

TEST(Volume, ClustersAreChainedInOrderAndNeverPastTheStoredPart) {
    FatVolume volume;
    ASSERT_EQ(volume.create("T", 0, 0x8000 * 512, (104 + 4 * 10) * 512, {}), FatVolume::CreateResult::Created);
    ASSERT_EQ(volume.clusterLimit(), 10u);
    EXPECT_EQ(volume.allocate(2048 * 2 + 1), 2);  // three clusters of 2048 bytes
    EXPECT_EQ(volume.allocate(1), 5);
    const auto& b = volume.image();
    const std::size_t fat = 8 * 512;
    EXPECT_EQ(word(b, fat + 4), 3);
    EXPECT_EQ(word(b, fat + 6), 4);
    EXPECT_EQ(word(b, fat + 8), 0xFFFF);
    EXPECT_EQ(word(b, fat + 10), 0xFFFF);
    EXPECT_EQ(volume.usedBytes(), (104 + 4 * 4) * 512u);
    EXPECT_EQ(volume.allocate(2048 * 4), 6);       // clusters 6 to 9
    EXPECT_FALSE(volume.allocate(1).has_value());  // 10 is guarded
}

// A package laid into the image of a virtual dongle's layout.
class Package : public ::testing::Test {
protected:
    ImageRig r;
    PackageTree p;
    std::vector<std::string> lines;

    bool prepare(const std::string& label = "TARNWICK") {
        p.listV2(lines);
        if (!r.image.ReadFlashLayout()) return false;
        return r.image.PrepareImages(p.firmware(1000), p.apps, label);
    }
    // The disk image as a volume file, checked by fsck.fat; the file's path.
    fs::path volumeFile() {
        const fs::path file = p.root / "volume.img";
        const auto& disk = r.image.region(2);
        writeVolumeFile(file, std::vector<std::uint8_t>(disk.data.begin(), disk.data.begin() + disk.dataLength),
                        std::uint64_t{r.image.region(3).size});
        return file;
    }
};

TEST_F(Package, RegionFourGrowsAtTheCostOfTheDisk) {
    tw::sim::DongleOptions options;
    options.flash.userSaverSize = 0x20000;
    ImageRig small(options);
    ASSERT_TRUE(small.image.ReadFlashLayout());
    EXPECT_EQ(small.image.region(4).address, 0x3D0000u);
    EXPECT_EQ(small.image.region(4).size, 0x30000u);
    EXPECT_EQ(small.image.region(4).dataLength, 0x20000u);
    const std::uint32_t diskBefore = 0x3E0000 - 0x41000;
    EXPECT_EQ(small.image.region(2).size, diskBefore - 0x10000);
    const auto& toc = small.image.tableOfContents();
    EXPECT_EQ(getSwapped32(&toc[484]), diskBefore - 0x10000);
    EXPECT_EQ(getSwapped32(&toc[496]), 0x3D0000u);
    EXPECT_EQ(getSwapped32(&toc[500]), 0x30000u);
}

TEST_F(Package, FirmwareIsPaddedToWholeEraseBlocks) {
    p.moduleImages(lines);
    ASSERT_TRUE(prepare());
    const auto& firmware = r.image.region(1);
    ASSERT_TRUE(firmware.present && r.image.region(0).present);
    ASSERT_EQ(firmware.dataLength, 4096u);
    std::ifstream in(p.root / "Data" / "DSP-007.BIN", std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(std::equal(file.begin(), file.end(), firmware.data.begin()));
    EXPECT_TRUE(std::all_of(firmware.data.begin() + 1000, firmware.data.begin() + 4096, [](auto b) { return b == 0; }));
}

TEST_F(Package, UserSaverImageHoldsTheModuleImagesBehindItsHeader) {
    p.moduleImages(lines);
    p.bytes(p.apps / "BCM-001_X.BIN", std::vector<std::uint8_t>(100, 0x5A));  // copied, but in no entry
    lines.insert(lines.begin(), "/BCM-001_X.BIN");
    ASSERT_TRUE(prepare());
    const auto& saver = r.image.region(4);
    const auto& b = r.image.userSaverImage();
    EXPECT_EQ(std::string(&b[0], &b[16]), std::string("TOVAK-USERSAVER\0", 16));
    EXPECT_EQ(std::string(&b[16], &b[32]), "VERSION:001.1000");
    EXPECT_EQ(getSwapped32(&b[32]), 0u);
    EXPECT_EQ(getSwapped32(&b[36]), 128u);
    EXPECT_EQ(getSwapped32(&b[40]), 128u);
    EXPECT_EQ(getSwapped32(&b[44]), saver.size - 128);
    const std::uint32_t imageSize = 512 + 0x400;
    std::uint32_t used = 128 + 100;
    for (int function = 1; function <= 4; ++function) {
        SCOPED_TRACE(function);
        const std::uint32_t offset = getSwapped32(&b[48 + 8 * (function - 1)]);
        EXPECT_EQ(getSwapped32(&b[52 + 8 * (function - 1)]), imageSize);
        const auto image = tw::updater::sample::moduleImage(function);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), b.begin() + offset));
        used += imageSize;
    }
    EXPECT_EQ(getSwapped32(&b[80]), used);
    EXPECT_EQ(getSwapped32(&b[84]), saver.size - used);
    EXPECT_EQ(saver.dataLength, used);
    EXPECT_TRUE(std::all_of(&b[88], &b[128], [](auto v) { return v == 0; }));
    EXPECT_EQ(findEntry(r.image.diskImage(), 0, "BCM-00~1BIN"), nullptr) << "module images stay off the disk";
}

TEST_F(Package, StandardToolsReadBackTheTreeWithItsLongNames) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"readme.txt", "read me\n"},
        {"Application.html", std::string(5000, 'a')},
        {"Applicable.htmlx", "<b>x</b>"},
        {"LICENSEAGREEMENT", "agree"},
        {"setup.EXE", "MZ program"},
        {"Docs/setup.Exe", "MZ hidden"},
        {"Docs/Deeper/A very long name that takes three entries.txt", std::string(70000, 'z')},
        {"Docs/Deeper/\u00e9t\u00e9.doc", "summer"},
    };
    for (const auto& [name, text] : files) {
        p.file(name, text);
        lines.push_back("/" + name);
    }
    lines.push_back("/Docs");
    lines.push_back("/Docs/Deeper");
    p.moduleImages(lines);
    ASSERT_TRUE(prepare("VandroAir")) << r.report.text;

    const auto& image = r.image.diskImage();
    const auto& g = r.image.geometry();
    const std::size_t root = std::size_t{g.root} * 512;
    const std::uint8_t* setup = findEntry(image, root, "SETUP   EXE");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup[11], 0x21);
    const std::uint8_t* hidden = findEntry(image, root + 32 * 512, "SETUP   EXE");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden[11], 0x23);
    EXPECT_EQ(findEntry(image, root, "README  TXT")[11], 0x23);
    EXPECT_EQ(findEntry(image, root, "DOCS       ")[11], 0x10);
    ASSERT_NE(findEntry(image, root, "APPLIC~1HTM"), nullptr);
    ASSERT_NE(findEntry(image, root, "APPLIC~2HTM"), nullptr);
    ASSERT_NE(findEntry(image, root, "LICENS~1   "), nullptr);
    // Application.html: two long-name entries, the last part first, tied to the short entry by its checksum.
    const std::uint8_t* alias = findEntry(image, root, "APPLIC~1HTM");
    EXPECT_EQ(alias[-64], 0x42);
    EXPECT_EQ(alias[-32], 0x01);
    ShortNameBytes aliasName;
    std::memcpy(aliasName.data(), alias, 11);
    EXPECT_EQ(alias[-64 + 13], shortNameChecksum(aliasName));
    EXPECT_EQ(word(image, alias - image.data() - 64 + 1), u't') << "characters 14 to 16 of the name";
    EXPECT_EQ(word(image, alias - image.data() - 64 + 7), 0x0000) << "the name's end";
    EXPECT_EQ(word(image, alias - image.data() - 64 + 9), 0xFFFF);

    const fs::path volume = volumeFile();
    const CommandResult fsck = runCommand("fsck.fat -n '" + volume.string() + "'");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const CommandResult dir = runCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + volume.string() + "' ::/Docs/Deeper");
    EXPECT_EQ(dir.status, 0) << dir.output;
    EXPECT_NE(dir.output.find("A very long name that takes three entries.txt"), std::string::npos) << dir.output;
    EXPECT_NE(dir.output.find("VandroAir"), std::string::npos) << "the volume label";
    const fs::path out = p.root / "out";
    const CommandResult copy = runCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i '" + volume.string() + "' ::/ '" + out.string() + "'");
    ASSERT_EQ(copy.status, 0) << copy.output;
    for (const auto& [name, text] : files) {
        std::ifstream in(out / name, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), text) << name;
    }
    std::size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator(); ++it)
        count += it->is_regular_file();
    EXPECT_EQ(count, files.size()) << "exactly the package's files";
}

TEST_F(Package, AliasesStayUniqueWithinAFolder) {
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "Application " + std::to_string(i) + ".html";
        p.file(name, name);
        lines.push_back("/" + name);
    }
    p.file("a.TXT", "upper");
    p.file("A.txt", "lower");
    lines.insert(lines.end(), {"/a.TXT", "/A.txt"});
    p.moduleImages(lines);
    ASSERT_TRUE(prepare());
    const fs::path volume = volumeFile();
    const CommandResult fsck = runCommand("fsck.fat -n '" + volume.string() + "'");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const fs::path out = p.root / "out";
    ASSERT_EQ(runCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i '" + volume.string() + "' ::/ '" + out.string() + "'").status, 0);
    std::ifstream in(out / "Application 12.html");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "Application 12.html");
}

TEST_F(Package, ListVersionTwoTakesOnlyWhatItNames) {
    p.file("Lib/core.dll", "core");
    p.file("Other/mycore.dll", "mine");
    p.file("Other/stray.bin", "stray");
    p.file("loose.txt", "loose");
    p.folder("Unlisted");
    // Every item taken counts against the lines that start with the separator.
    lines = {"\\Lib", "\\Lib\\core.dll", "\\Other", "core.dll"};
    p.moduleImages(lines);
    EXPECT_FALSE(prepare()) << "mycore.dll is one item more than the list requires";
    EXPECT_EQ(r.image.GetError(), kErrMissingItem);
    lines = {"\\Lib", "\\Lib\\core.dll", "\\Other", "\\Other\\mycore.dll"};
    p.moduleImages(lines);
    r.report.text.clear();
    ASSERT_TRUE(prepare()) << r.report.text;
    EXPECT_NE(r.report.text.find("LIST VERSION 2.00\n"), std::string::npos);
    EXPECT_NE(r.report.text.find("Find the strange file : " + (p.apps / "loose.txt").string() + ".\n"), std::string::npos);
    EXPECT_NE(r.report.text.find("Find the strange file : " + (p.apps / "Other" / "stray.bin").string() + ".\n"), std::string::npos);
    EXPECT_NE(r.report.text.find("Find the strange folder : " + (p.apps / "Unlisted").string() + ".\n"), std::string::npos);
    const fs::path out = p.root / "out";
    ASSERT_EQ(runCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i '" + volumeFile().string() + "' ::/ '" + out.string() + "'").status, 0);
    EXPECT_TRUE(fs::exists(out / "Lib" / "core.dll"));
    EXPECT_TRUE(fs::exists(out / "Other" / "mycore.dll"));
    EXPECT_FALSE(fs::exists(out / "Other" / "stray.bin"));
    EXPECT_FALSE(fs::exists(out / "loose.txt"));
}

TEST_F(Package, ListVersionOneScriptsTheTree) {
    p.moduleImages(lines);
    p.file("Docs/guide.txt", "guide");
    p.file("top.exe", "MZ");
    std::string list = ".NI:1:\r\n.DN:1:\r\n.DS:2:\r\n.FH\r\n.MF:top.exe:\r\n.MD:Docs:4:\r\n.GD:Docs:\r\n.SD:Docs:\r\n"
                       ".MF:guide.txt:\r\n.GU\r\n.SD\r\n";
    for (int f = 1; f <= 4; ++f) list += ".MF:" + tw::updater::sample::moduleImageName(f) + ":\r\n";
    list += ".EX\r\n.MF:never.txt:\r\n";
    p.file("Files.txt", list);
    ASSERT_TRUE(r.image.ReadFlashLayout());
    ASSERT_TRUE(r.image.PrepareImages(p.firmware(10), p.apps, "TARNWICK")) << r.report.text;
    EXPECT_NE(r.report.text.find("LIST VERSION 1.00\n"), std::string::npos);
    EXPECT_EQ(getSwapped32(&r.image.userSaverImage()[56]), 128u + 512 + 0x400) << "the _A image, second met";
    const fs::path volume = volumeFile();
    const CommandResult fsck = runCommand("fsck.fat -n '" + volume.string() + "'");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const fs::path out = p.root / "out";
    ASSERT_EQ(runCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i '" + volume.string() + "' ::/ '" + out.string() + "'").status, 0);
    EXPECT_TRUE(fs::exists(out / "Docs" / "guide.txt"));
    EXPECT_TRUE(fs::exists(out / "top.exe"));
}

TEST_F(Package, ListVersionOneFailures) {
    struct Case {
        const char* what;
        std::string list;
        int code;
    };
    const Case cases[] = {
        {"a header without folders", ".DN:0:\n.DS:1:\n.FH\n.EX\n", kErrDiskImage},
        {"a header too deep", ".DN:1:\n.DS:33:\n.FH\n.EX\n", kErrDiskImage},
        {"a body line without a tag", ".DN:1:\n.DS:1:\n.FH\nno tag here\n", kErrDiskImage},
        {"a file it lacks", ".DN:1:\n.DS:1:\n.FH\n.MF:gone.txt:\n", kErrOpen},
        {"a folder never made", ".DN:1:\n.DS:1:\n.FH\n.GD:Nowhere:\n", kErrMissingItem},
        {"an empty file", ".DN:1:\n.DS:1:\n.FH\n.MF:empty.txt:\n", kErrRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageRig rig;
        PackageTree tree;
        std::vector<std::string> unused;
        tree.moduleImages(unused);
        tree.file("empty.txt", "");
        tree.file("Files.txt", c.list);
        ASSERT_TRUE(rig.image.ReadFlashLayout());
        EXPECT_FALSE(rig.image.PrepareImages(tree.firmware(10), tree.apps, "TARNWICK"));
        EXPECT_EQ(rig.image.GetError(), c.code);
    }
}

TEST_F(Package, EveryFailureHasItsCode) {
    struct Case {
        const char* what;
        std::function<void(PackageTree&, std::vector<std::string>&)> setUp;
        int code;
        const char* logged;
    };
    const Case cases[] = {
        {"an empty file", [](auto& t, auto& l) { t.file("empty.txt", ""); l.push_back("/empty.txt"); }, kErrRead, ""},
        {"a listed item the folder lacks", [](auto&, auto& l) { l.push_back("/gone.txt"); }, kErrMissingItem,
         "- ERROR : Lack any file for update!\n"},
        {"only two module images",
         [](auto& t, auto& l) {
             l.resize(l.size() - 2);
             std::filesystem::remove(t.apps / tw::updater::sample::moduleImageName(3));
             std::filesystem::remove(t.apps / tw::updater::sample::moduleImageName(4));
         },
         kErrMissingItem, ""},
        {"more root entries than the volume has",
         [](auto& t, auto& l) {
             for (int i = 0; i < 300; ++i) {
                 t.file("f" + std::to_string(i) + ".txt", "x");
                 l.push_back("/f" + std::to_string(i) + ".txt");
             }
             t.file("Long name number one.txt", "x");
             l.push_back("/Long name number one.txt");
             for (int i = 0; i < 120; ++i) {
                 const std::string name = "A rather long file name " + std::to_string(i) + ".txt";
                 t.file(name, "x");
                 l.push_back("/" + name);
             }
         },
         kErrDiskImage, "- ERROR : The disk has no room for "},
        {"more data than the stored part holds",
         [](auto& t, auto& l) {
             t.file("big.bin", std::string(0x400000, 'b'));
             l.push_back("/big.bin");
         },
         kErrDiskImage, "- ERROR : The disk has no room for big.bin!\n"},
        {"a module image larger than the user-saver region",
         [](auto& t, auto& l) {
             t.bytes(t.apps / "BCM-002_C.BIN", std::vector<std::uint8_t>(0x30000, 1));
             l.push_back("/BCM-002_C.BIN");
         },
         kErrUserSaverFull, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageRig rig;
        PackageTree tree;
        std::vector<std::string> list;
        tree.moduleImages(list);
        c.setUp(tree, list);
        tree.listV2(list);
        ASSERT_TRUE(rig.image.ReadFlashLayout());
        EXPECT_FALSE(rig.image.PrepareImages(tree.firmware(10), tree.apps, "TARNWICK"));
        EXPECT_EQ(rig.image.GetError(), c.code);
        EXPECT_NE(rig.report.text.find(c.logged), std::string::npos) << rig.report.text;
    }
}

TEST_F(Package, LayoutAndFirmwareFailures) {
    p.moduleImages(lines);
    p.listV2(lines);
    ASSERT_TRUE(r.image.ReadFlashLayout());
    EXPECT_FALSE(r.image.PrepareImages(p.root / "Data" / "DSP-404.BIN", p.apps, "T"));
    EXPECT_EQ(r.image.GetError(), kErrOpen);
    EXPECT_FALSE(r.image.PrepareImages(p.firmware(0x40000), p.apps, "T")) << "bigger than region 1";
    EXPECT_EQ(r.image.GetError(), kErrDiskImage);
    EXPECT_FALSE(r.image.PrepareImages(p.firmware(10), p.root / "nowhere", "T"));
    EXPECT_EQ(r.image.GetError(), kErrOpen);

    std::vector<std::uint8_t> toc = r.flash(0, 512);
    std::fill(toc.begin() + 40, toc.begin() + 44, 0);
    r.dongle.flash().write(0, toc);
    ASSERT_TRUE(r.image.ReadFlashLayout());
    EXPECT_FALSE(r.image.PrepareImages(p.firmware(10), p.apps, "T"));
    EXPECT_EQ(r.image.GetError(), kErrNoUserEnd);

    toc[0] = 'X';
    r.dongle.flash().write(0, toc);
    EXPECT_FALSE(r.image.ReadFlashLayout());
    EXPECT_EQ(r.image.GetError(), kErrNoLayout);
    EXPECT_FALSE(r.image.PrepareImages(p.firmware(10), p.apps, "T")) << "no layout, no images";
}

}  // namespace
