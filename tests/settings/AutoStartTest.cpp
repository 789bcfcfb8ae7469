#include <gtest/gtest.h>

#include <map>

#include "lib/settings/AutoStart.h"
#include "lib/base/LangLibrary.h"
#include "platform/sys/LinuxRemovableDrives.h"
#include "platform/sys/XdgAutoStart.h"
#include "platform/sys/XdgUserFolders.h"
#include "tests/settings/FileText.h"
#include "tests/settings/XdgFolders.h"
#include "tests/support/CaseName.h"

namespace fs = std::filesystem;

namespace {

class NoticeRecorder : public tw::sys::IUserNotice {
  public:
    void show(Kind, std::string_view title, std::string_view text) override {
        shown.emplace_back(std::string(title), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

class FakeDrives : public tw::sys::IRemovableDrives {
  public:
    std::optional<fs::path> findByLabel(std::string_view label) const override {
        const auto it = roots.find(std::string(label));
        return it == roots.end() ? std::nullopt : std::optional<fs::path>(it->second);
    }
    std::map<std::string, fs::path> roots;
};

struct ExecCase {
    const char* program;
    std::vector<std::string> arguments;
    const char* exec;
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.program)); }

class ExecLineTest : public testing::TestWithParam<ExecCase> {};

// Folder names may hold anything a file name can: none of it may split the command or reach a shell.
TEST_P(ExecLineTest, QuotesAndEscapesForADesktopFile) {
    EXPECT_EQ(tw::sys::XdgAutoStart::execLine(GetParam().program, GetParam().arguments), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecLineTest,
    testing::Values(ExecCase{"/opt/VandroAir/VandroAir", {"-as"}, "/opt/VandroAir/VandroAir -as"},
                    ExecCase{"/home/u/My Apps/VandroAir", {"-as"}, "\"/home/u/My Apps/VandroAir\" -as"},
                    ExecCase{"/a\"b$c`d/e", {}, "\"/a\\\\\"b\\\\$c\\\\`d/e\""},
                    ExecCase{"/a\\b", {}, "\"/a\\\\\\\\b\""}, ExecCase{"/100%/x", {"50%"}, "/100%%/x 50%%"},
                    ExecCase{"/a;rm -rf ~/x", {"a b"}, "\"/a;rm -rf ~/x\" \"a b\""},
                    ExecCase{"/line\nbreak", {""}, "\"/line\\nbreak\" \"\""}),
    [](const testing::TestParamInfo<ExecCase>& info) { return caseName(info.param.program); });

TEST(XdgAutoStartTest, WritesFindsAndRemovesADesktopEntry) {
    XdgFolders xdg;
    tw::sys::XdgUserFolders folders;
    tw::sys::XdgAutoStart entries(folders);
    const fs::path file = xdg.root() / "config" / "autostart" / "VandroAir.desktop";

    EXPECT_FALSE(entries.isRegistered("VandroAir"));
    ASSERT_TRUE(entries.add("VandroAir", "/opt/Vandro Air/VandroAir", {"-as"}));
    EXPECT_TRUE(entries.isRegistered("VandroAir"));
    EXPECT_EQ(ReadFile(file),
              "[Desktop Entry]\nType=Application\nName=VandroAir\n"
              "Exec=\"/opt/Vandro Air/VandroAir\" -as\nX-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(entries.add("VandroAir", "/usr/bin/VandroAir", {"-as"}));
    EXPECT_NE(ReadFile(file).find("Exec=/usr/bin/VandroAir -as\n"), std::string::npos);

    EXPECT_TRUE(entries.remove("VandroAir"));
    EXPECT_FALSE(entries.remove("VandroAir"));
    EXPECT_FALSE(entries.isRegistered("VandroAir"));
}

TEST(XdgAutoStartTest, RefusesNamesThatAreNoPlainFileName) {
    XdgFolders xdg;
    tw::sys::XdgUserFolders folders;
    tw::sys::XdgAutoStart entries(folders);
    WriteFile(xdg.root() / "victim.desktop", "keep");
    for (const char* name : {"", ".", "..", "../../victim", "a/b", "bad\nName=x"}) {
        EXPECT_FALSE(entries.add(name, "/bin/true", {})) << name;
        EXPECT_FALSE(entries.remove(name)) << name;
        EXPECT_FALSE(entries.isRegistered(name)) << name;
    }
    EXPECT_EQ(ReadFile(xdg.root() / "victim.desktop"), "keep");
}

class RegisterAutoStartTest : public testing::Test {
  protected:
    RegisterAutoStartTest() {
        WriteFile(xdg.root() / "English.lng",
                  "130=VandroAir\n544=The %s drive was not found.\\n100% sure.\n");
        EXPECT_EQ(language.load(xdg.root() / "English.lng"), 0);
    }

    AutoStartSite Site() {
        return AutoStartSite{[this](const std::wstring& path) { autoPath = path; }, notice, language, entries,
                             drives};
    }
    std::string Entry() const { return ReadFile(xdg.root() / "config" / "autostart" / "VandroAir.desktop"); }

    XdgFolders xdg;
    tw::sys::XdgUserFolders folders;
    tw::sys::XdgAutoStart entries{folders};
    FakeDrives drives;
    NoticeRecorder notice;
    CLangLibrary language;
    std::wstring autoPath = L"unset";
};

TEST_F(RegisterAutoStartTest, RegistersTheProgramInTheFolder) {
    const fs::path folder = xdg.root() / "Program Files";
    ASSERT_TRUE(RegisterAutoStart(Site(), folder, false));
    EXPECT_EQ(autoPath, folder.wstring());
    EXPECT_NE(Entry().find("Exec=\"" + (folder / "VandroAir").string() + "\" -as\n"), std::string::npos);
    EXPECT_TRUE(IsAutoStartRegistered(entries));
    EXPECT_FALSE(fs::exists(folder));  // without install nothing is made
}

TEST_F(RegisterAutoStartTest, AnEmptyFolderFails) {
    EXPECT_FALSE(RegisterAutoStart(Site(), "", true));
    EXPECT_EQ(autoPath, L"unset");
    EXPECT_FALSE(IsAutoStartRegistered(entries));
}

TEST_F(RegisterAutoStartTest, InstallCopiesTheDrivesProgramFolder) {
    const fs::path drive = xdg.root() / "media" / "VandroAir";
    fs::create_directories(drive / "Win" / "Lib");
    WriteFile(drive / "Win" / "VandroAir", "program");
    WriteFile(drive / "Win" / "Lib" / "restore.tk", "[COMMON]\n");
    WriteFile(drive / "other", "not copied");
    drives.roots["VandroAir"] = drive;
    const fs::path folder = xdg.root() / "install";

    ASSERT_TRUE(RegisterAutoStart(Site(), folder, true));
    EXPECT_EQ(ReadFile(folder / "VandroAir"), "program");
    EXPECT_EQ(ReadFile(folder / "Lib" / "restore.tk"), "[COMMON]\n");
    EXPECT_FALSE(fs::exists(folder / "other"));
    EXPECT_TRUE(IsAutoStartRegistered(entries));
    EXPECT_TRUE(notice.shown.empty());
}

TEST_F(RegisterAutoStartTest, InstallWithoutTheDriveRegistersOnlyANewFolder) {
    const fs::path fresh = xdg.root() / "fresh";
    ASSERT_TRUE(RegisterAutoStart(Site(), fresh, true));
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_EQ(autoPath, fresh.wstring());
    EXPECT_TRUE(notice.shown.empty());
    ASSERT_TRUE(UnregisterAutoStart([this](const std::wstring& path) { autoPath = path; }, entries));

    const fs::path existing = xdg.root() / "existing";
    fs::create_directory(existing);
    autoPath = L"unset";
    EXPECT_FALSE(RegisterAutoStart(Site(), existing, true));
    ASSERT_EQ(notice.shown.size(), 1u);
    // The language text is no format: only its "%s" takes the name, other "%" stay.
    EXPECT_EQ(notice.shown[0].first, "VandroAir");
    EXPECT_EQ(notice.shown[0].second, "The VandroAir drive was not found.\n100% sure.");
    EXPECT_EQ(autoPath, L"unset");
    EXPECT_FALSE(IsAutoStartRegistered(entries));
}

TEST_F(RegisterAutoStartTest, UnregisterClearsAutoPathEvenWithoutAnEntry) {
    EXPECT_FALSE(UnregisterAutoStart([this](const std::wstring& path) { autoPath = path; }, entries));
    EXPECT_EQ(autoPath, L"");
}

TEST(FindRemovableDriveTest, LeavesTheRootAloneWhenNoDriveMatches) {
    FakeDrives drives;
    drives.roots["VandroAir"] = "/media/VandroAir";
    fs::path root = "unchanged";
    EXPECT_TRUE(FindRemovableDrive("VANDROAIR", root, drives));
    EXPECT_EQ(root, "unchanged");
    EXPECT_TRUE(FindRemovableDrive("VandroAir", root, drives));
    EXPECT_EQ(root, "/media/VandroAir");
}

// A stand-in for /dev, /sys/class/block and the mount table.
class LinuxDrivesTest : public testing::Test {
  protected:
    LinuxDrivesTest() {
        fs::create_directories(dev() / "disk" / "by-label");
        fs::create_directories(sys() / "devices");
        fs::create_directories(sys() / "class");
    }
    fs::path dev() const { return temp.path() / "dev"; }
    fs::path sys() const { return temp.path() / "sys"; }

    // A partition `part` of disk `disk` labelled `link` (udev's escaped form).
    void AddPartition(const std::string& disk, const std::string& part, const std::string& link,
                      bool removable) {
        fs::create_directories(sys() / "devices" / disk / part);
        WriteFile(sys() / "devices" / disk / "removable", removable ? "1\n" : "0\n");
        WriteFile(sys() / "devices" / disk / part / "partition", "1\n");
        fs::create_directory_symlink(sys() / "devices" / disk / part, sys() / "class" / part);
        WriteFile(dev() / part, "");
        fs::create_symlink(dev() / part, dev() / "disk" / "by-label" / link);
    }
    void Mount(const std::string& line) { mounts += line + "\n"; }

    std::optional<fs::path> Find(std::string_view label) {
        WriteFile(temp.path() / "mounts", mounts);
        tw::sys::LinuxRemovableDrives drives(
            {dev() / "disk" / "by-label", sys() / "class", temp.path() / "mounts"});
        return drives.findByLabel(label);
    }

    TempFolder temp;
    std::string mounts;
};

TEST_F(LinuxDrivesTest, FindsTheMountedRemovableDriveByItsExactLabel) {
    AddPartition("sda", "sda1", "VandroAir", false);
    AddPartition("sdb", "sdb1", "Vandro\\x20Air", true);
    AddPartition("sdc", "sdc1", "VandroAir2", true);
    Mount((dev() / "sda1").string() + " / ext4 rw 0 0");
    Mount((dev() / "sdb1").string() + " /media/u/Vandro\\040Air vfat rw 0 0");

    EXPECT_EQ(Find("Vandro Air"), fs::path("/media/u/Vandro Air"));
    EXPECT_EQ(Find("VandroAir"), std::nullopt);   // only on a fixed disk
    EXPECT_EQ(Find("VandroAir2"), std::nullopt);  // not mounted
    EXPECT_EQ(Find("vandro air"), std::nullopt);
}

}  // namespace
