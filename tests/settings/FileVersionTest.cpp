#include <gtest/gtest.h>

#include <fstream>

#include "lib/settings/FileVersion.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/CaseName.h"

namespace {

struct VersionCase {
    const char* what;
    std::string content;
    const wchar_t* style0;
    const wchar_t* style1;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.what; }

class FileVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionTest, ReadsTheStampedVersion) {
    TempFolder temp;
    const auto file = temp.path() / "program";
    std::ofstream(file, std::ios::binary) << GetParam().content;
    EXPECT_EQ(GetFileVersionText(file, 0), GetParam().style0);
    EXPECT_EQ(GetFileVersionText(file, 1), GetParam().style1);
}

const std::string kMarker = "TW-FILE-VERSION:";
std::string Stamp(const std::string& version) {
    return std::string(
               "\x7f"
               "ELF junk",
               9) +
           kMarker + version + '\0' + "tail";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileVersionTest,
    testing::Values(VersionCase{"two parts set", Stamp("2.3.0.0"), L"2.3", L"2.3"},
                    VersionCase{"four parts set", Stamp("2.3.5.7"), L"2.3.5.7", L"2.35"},
                    VersionCase{"three parts set", Stamp("2.3.5.0"), L"2.3.5.0", L"2.35"},
                    VersionCase{"two parts stamped", Stamp("2.1"), L"2.1", L"2.1"},
                    VersionCase{"all zero", Stamp("0.0.0.0"), L"", L""},
                    VersionCase{"part beyond 16 bits", Stamp("70000.1.0.0"), L"", L""},
                    VersionCase{"five parts", Stamp("1.2.3.4.5"), L"", L""},
                    VersionCase{"cut short", kMarker + "2.3.5.7", L"", L""},
                    VersionCase{"empty stamp before a good one", kMarker + '\0' + Stamp("1.0.2.0"), L"1.0.2.0", L"1.02"},
                    VersionCase{"no stamp", "no version here", L"", L""}),
    [](const testing::TestParamInfo<VersionCase>& info) { return caseName(info.param.what); });

TEST(FileVersionFileTest, MissingFilesHaveNoVersionAndOurProgramsHaveTheBuilds) {
    EXPECT_EQ(GetFileVersionText("/nonexistent/program", 0), L"");
    // This test program is built like every other executable of ours.
    std::wstring build;
    for (const char c : std::string(TW_TEST_BUILD_VERSION)) build += static_cast<wchar_t>(c);
    const std::wstring text = GetFileVersionText("/proc/self/exe", 0);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(build.starts_with(text)) << testing::PrintToString(text);
}

}  // namespace
