// A test process keeps the lock files of the code under test in a runtime folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/sys/NamedLock.h"

namespace fs = std::filesystem;

TEST(PrivateRuntimeFolder, LocksOfTheCodeUnderTestLandInAFolderOfTheTestsOwn) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(fs::path(folder).parent_path(), fs::temp_directory_path()) << folder;
    struct stat info{};
    ASSERT_EQ(::stat(folder, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "private to the user";
    tw::sys::NamedLock lock(tw::sys::NamedLock::runtimePath("pykehook-test"));
    ASSERT_TRUE(lock.tryLock());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "pykehook-test.lock"));
}
