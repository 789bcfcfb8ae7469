// Linked into every test program: while its tests run, the process has a runtime folder of its own
// (XDG_RUNTIME_DIR), so the lock files that programs keep there (the hook library's owner, a dongle's
// exchanges) land in a folder the test removes, never in /tmp, and test processes running side by side
// do not wait for each other's locks. Its home and XDG folders are its own too: test programs run side by
// side, and two that saved a dongle's settings into one configuration file read each other's values.
// Tests that need another folder set their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateRuntimeFolder : public testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-test-run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const std::filesystem::path folder = m_folder / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

[[maybe_unused]] testing::Environment* const kRegistered = testing::AddGlobalTestEnvironment(new PrivateRuntimeFolder);

}  // namespace
