// The machine's disk port on a made-up /sys/block and /dev.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/disk/LinuxDiskPort.h"
#include "tests/settings/TempFolder.h"

namespace {

TEST(LinuxDiskPort, ListsOnlyDisksMarkedRemovable) {
    TempFolder root;
    const auto block = root.path() / "sys-block";
    struct Entry {
        const char* name;
        const char* removable;  // null: no flag file
    };
    const Entry entries[] = {{"sda", "0\n"}, {"sdb", "1\n"}, {"mmcblk0", "1"}, {"loop0", nullptr}, {"sr0", "x"}};
    for (const Entry& e : entries) {
        std::filesystem::create_directories(block / e.name);
        if (e.removable) std::ofstream(block / e.name / "removable") << e.removable;
    }
    tw::disk::LinuxDiskPort port({block, root.path() / "dev"});
    auto disks = port.removableDisks();
    std::sort(disks.begin(), disks.end());
    const std::vector<std::string> expected = {(root.path() / "dev" / "mmcblk0").string(),
                                               (root.path() / "dev" / "sdb").string()};
    EXPECT_EQ(disks, expected);
    EXPECT_EQ(port.open(expected[0]), nullptr) << "no such device node";
}

TEST(LinuxDiskPort, MissingBlockFolderListsNothing) {
    tw::disk::LinuxDiskPort port({"/nonexistent/sys/block", "/dev"});
    EXPECT_TRUE(port.removableDisks().empty());
}

}  // namespace
