#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lib/settings/AppSettings.h"
#include "lib/settings/WindowPosition.h"
#include "tests/settings/FileText.h"
#include "tests/settings/XdgFolders.h"
#include "tests/support/CaseName.h"

namespace fs = std::filesystem;

namespace {

fs::path SettingsFile(const XdgFolders& xdg) {
    return xdg.root() / "config" / "Callowmere" / "VandroAir.conf";
}

TEST(AppSettingsTest, CommonValuesLiveInTheUserSettingsFile) {
    XdgFolders xdg;
    EXPECT_EQ(GetLangID(), 0);
    EXPECT_FALSE(GetRecovery());

    SetLangID(2);
    SetRecovery(true);
    EXPECT_EQ(GetLangID(), 2);
    EXPECT_TRUE(GetRecovery());
    EXPECT_EQ(ReadFile(SettingsFile(xdg)), "[Common]\r\nLangID=2\r\nRecovery=1\r\n");

    SetRecovery(false);
    EXPECT_FALSE(GetRecovery());
    EXPECT_EQ(GetLangID(), 2);
}

TEST(AppSettingsTest, NumbersThatAreNoNumbersReadAsZero) {
    XdgFolders xdg;
    const CAppSettings settings(SettingsFile(xdg));
    const std::pair<const wchar_t*, int> cases[] = {{L"2", 2},   {L" 7", 7},          {L"+3", 3},
                                                    {L"-1", -1}, {L"12abc", 12},      {L"", 0},
                                                    {L"abc", 0}, {L"99999999999", 0}, {L"- 1", 0}};
    for (const auto& [text, number] : cases) {
        ASSERT_TRUE(settings.Write(L"Common", L"LangID", text));
        EXPECT_EQ(settings.ReadNumber(L"Common", L"langid"), number)
            << testing::PrintToString(std::wstring(text));
    }
}

TEST(AppSettingsTest, AFileThatCannotBeReadIsNotSavedOver) {
    XdgFolders xdg;
    const fs::path file = SettingsFile(xdg);
    fs::create_directories(file / "not-a-file");  // opens, but no read succeeds
    const CAppSettings settings(file);
    EXPECT_FALSE(settings.Write(L"Common", L"LangID", L"1"));
    EXPECT_EQ(settings.Read(L"Common", L"LangID"), L"");
    EXPECT_TRUE(fs::exists(file / "not-a-file"));
}

TEST(AppSettingsTest, HandEditedTextSurvivesAWrite) {
    XdgFolders xdg;
    const fs::path file = SettingsFile(xdg);
    fs::create_directories(file.parent_path());
    WriteFile(file, "[MainFrame]\nPosition=1 2 3 4\n[common]\nNote=caf\xE9\n");
    SetLangID(1);
    EXPECT_EQ(ReadFile(file), "[common]\r\nLangID=1\r\nNote=caf\xE9\r\n[MainFrame]\r\nPosition=1 2 3 4\r\n");
}

TEST(AppSettingsTest, ThreadsWritingAtOnceLoseNoValue) {
    XdgFolders xdg;
    const CAppSettings settings(SettingsFile(xdg));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&settings, t] {
            for (int i = 0; i < 20; ++i) {
                settings.WriteNumber(L"Common", L"Key" + std::to_wstring(t * 100 + i), i);
            }
        });
    }
    for (auto& writer : writers) writer.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(settings.Read(L"Common", L"Key" + std::to_wstring(t * 100 + i)), std::to_wstring(i));
        }
    }
}

struct ClampCase {
    const char* what;
    WindowRect saved;
    int width;
    int height;
    WindowRect expected;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.what; }

class ClampTest : public testing::TestWithParam<ClampCase> {};

// One 1920 x 1080 primary screen with a second monitor to its left: the virtual screen spans both.
TEST_P(ClampTest, KeepsTheWindowOnAScreen) {
    const WindowRect primary{0, 0, 1920, 1080};
    const WindowRect virtualScreen{-1280, 0, 1920, 1080};
    EXPECT_EQ(
        ClampWindowPosition(GetParam().saved, GetParam().width, GetParam().height, primary, virtualScreen),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampTest,
    testing::Values(
        ClampCase{"fits as saved", {100, 100, 500, 400}, 400, 300, {100, 100, 500, 400}},
        ClampCase{"crosses the right edge", {1900, 100, 2300, 400}, 400, 300, {1520, 100, 1920, 400}},
        ClampCase{"crosses the bottom edge", {10, 1000, 410, 1300}, 400, 300, {10, 780, 410, 1080}},
        ClampCase{"starts above and left", {-50, -20, 350, 280}, 400, 300, {0, 0, 400, 300}},
        ClampCase{"larger than the screen starts at its corner",
                  {500, 500, 2500, 1700},
                  2000,
                  1200,
                  {0, 0, 2000, 1200}},
        ClampCase{"on the left monitor: kept in the virtual screen",
                  {-1000, 200, -600, 500},
                  400,
                  300,
                  {-1000, 200, -600, 500}},
        ClampCase{
            "on a monitor that is gone", {-3000, 5000, -2600, 5300}, 400, 300, {-1280, 780, -880, 1080}},
        ClampCase{"size taken from the window, not the saved rectangle",
                  {100, 100, 200, 200},
                  400,
                  300,
                  {100, 100, 500, 400}},
        ClampCase{"far-off corner without overflow",
                  {2147483000, 0, 2147483600, 100},
                  400,
                  300,
                  {1520, 0, 1920, 300}}),
    [](const testing::TestParamInfo<ClampCase>& info) { return caseName(info.param.what); });

TEST(WindowPositionTest, SavedPositionComesBackClamped) {
    XdgFolders xdg;
    const WindowRect screen{0, 0, 1920, 1080};
    EXPECT_EQ(RestoreWindowPosition(L"MainFrame", 400, 300, screen, screen), std::nullopt);

    ASSERT_TRUE(SaveWindowPosition({1900, 100, 2300, 400}, L"MainFrame"));
    EXPECT_EQ(CAppSettings(SettingsFile(xdg)).Read(L"MainFrame", L"Position"), L"1900 100 2300 400");
    EXPECT_EQ(RestoreWindowPosition(L"MainFrame", 400, 300, screen, screen),
              (WindowRect{1520, 100, 1920, 400}));
    EXPECT_EQ(RestoreWindowPosition(L"Other", 400, 300, screen, screen), std::nullopt);
}

TEST(WindowPositionTest, AValueThatIsNotFourNumbersCentresTheWindow) {
    XdgFolders xdg;
    const CAppSettings settings(SettingsFile(xdg));
    const WindowRect screen{0, 0, 1920, 1080};
    for (const wchar_t* text : {L"", L"1 2 3", L"a b c d", L"1 2 3 x", L"99999999999 0 10 10"}) {
        ASSERT_TRUE(settings.Write(L"MainFrame", L"Position", text));
        EXPECT_EQ(RestoreWindowPosition(L"MainFrame", 400, 300, screen, screen), std::nullopt)
            << testing::PrintToString(std::wstring(text));
    }
}

}  // namespace
