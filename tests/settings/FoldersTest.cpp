#include <gtest/gtest.h>

#include "lib/settings/AppFolders.h"
#include "lib/settings/FolderTree.h"
#include "tests/settings/FileText.h"
#include "tests/settings/XdgFolders.h"

namespace fs = std::filesystem;

namespace {

TEST(FoldersTest, FoldersFollowTheXdgBaseFolders) {
    XdgFolders xdg;
    fs::path program, config, temp;
    ASSERT_TRUE(GetProgramFolder(program));
    ASSERT_TRUE(GetConfigFolder(config));
    ASSERT_TRUE(GetTempFolder(temp));
    EXPECT_EQ(program, xdg.root() / "data" / "VandroAir");
    EXPECT_EQ(config, xdg.root() / "config" / "VandroAir");
    EXPECT_EQ(temp, xdg.root() / "cache" / "VandroAir");

    // A relative XDG value is not a base folder: the home folder's default takes its place.
    xdg.Set("XDG_CONFIG_HOME", "relative/config");
    ASSERT_TRUE(GetConfigFolder(config));
    EXPECT_EQ(config, xdg.root() / "home" / ".config" / "VandroAir");
}

TEST(FoldersTest, EnsureFolderIsTrueOnlyWhenItMadeTheFolder) {
    XdgFolders xdg;
    const fs::path folder = xdg.root() / "a" / "b";
    EXPECT_TRUE(EnsureFolder(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(EnsureFolder(folder));
    WriteFile(xdg.root() / "file", "x");
    EXPECT_FALSE(EnsureFolder(xdg.root() / "file"));
    EXPECT_FALSE(EnsureFolder(""));

    EXPECT_TRUE(EnsureProgramFolders());
    EXPECT_TRUE(fs::is_directory(xdg.root() / "data" / "VandroAir"));
    EXPECT_TRUE(fs::is_directory(xdg.root() / "config" / "VandroAir"));
}

TEST(FolderTreeTest, CopiesEveryLevelAndReplacesFiles) {
    TempFolder temp;
    const fs::path source = temp.path() / "src";
    const fs::path destination = temp.path() / "dst";
    fs::create_directories(source / "Lib" / "deep");
    WriteFile(source / "VandroAir", "program");
    WriteFile(source / "Lib" / "deep" / "data.bin", std::string("\0\1\2", 3));
    fs::create_directory_symlink(source, source / "Lib" / "loop");
    fs::create_directories(destination / "Lib");
    WriteFile(destination / "VandroAir", "old program");
    WriteFile(destination / "Lib" / "kept", "mine");

    ASSERT_TRUE(CopyFolderTree(source, destination));
    EXPECT_EQ(ReadFile(destination / "VandroAir"), "program");
    EXPECT_EQ(ReadFile(destination / "Lib" / "deep" / "data.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(ReadFile(destination / "Lib" / "kept"), "mine");
    EXPECT_TRUE(fs::is_symlink(destination / "Lib" / "loop"));
}

TEST(FolderTreeTest, AFailedCopyReportsFalse) {
    TempFolder temp;
    fs::create_directories(temp.path() / "src" / "sub");
    WriteFile(temp.path() / "src" / "sub" / "f", "x");
    EXPECT_FALSE(CopyFolderTree(temp.path() / "missing", temp.path()));
    EXPECT_FALSE(CopyFolderTree(temp.path() / "src", temp.path() / "no-destination"));
    // A folder where a file should go.
    fs::create_directories(temp.path() / "dst" / "sub" / "f");
    EXPECT_FALSE(CopyFolderTree(temp.path() / "src", temp.path() / "dst"));
}

TEST(FolderTreeTest, DeletesEverythingEvenWriteProtectedFolders) {
    TempFolder temp;
    const fs::path tree = temp.path() / "tree";
    fs::create_directories(tree / "locked" / "inner");
    WriteFile(tree / "locked" / "inner" / "f", "x");
    WriteFile(tree / "top", "x");
    fs::permissions(tree / "locked" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(temp.path(), tree / "link-out");

    DeleteFolderTree(tree);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(temp.path()));  // a link is removed, never followed
    DeleteFolderTree(tree);                // nothing left: nothing happens
}

}  // namespace
