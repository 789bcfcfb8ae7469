#include "lib/base/LangFormat.h"
#include "lib/base/LangLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/CLog.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/log/SinkRecorder.h"
#include "tests/settings/TempFolder.h"

namespace {

class LangLibraryTest : public testing::Test {
protected:
    LangLibraryTest() { CLog::getInstance().setSink(&log); }
    ~LangLibraryTest() override { CLog::getInstance().setSink(nullptr); }

    std::filesystem::path write(const std::string& name, const std::string& content) {
        const std::filesystem::path file = folder.path() / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    TempFolder folder;
    SinkRecorder log;
    CLangLibrary library;
};

struct ParseCase {
    const char* name;
    std::string content;
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    std::vector<int> skippedLines;
};

TEST_F(LangLibraryTest, ParsesTheTextFormat) {
    const ParseCase cases[] = {
        {"plain, last line without newline", "1=Hello\n2=World", {{1, "Hello"}, {2, "World"}}, {}},
        {"escapes", R"(3=a\nb\tc\\d\qe\)", {{3, "a\nb\tc\\d\\qe\\"}}, {}},
        {"escaped backslash before n", R"(4=C:\\new)", {{4, "C:\\new"}}, {}},
        {"byte-order mark", "\xEF\xBB\xBF" "5=x\n", {{5, "x"}}, {}},
        {"CRLF line ends", "6=x\r\n7=y\r\n", {{6, "x"}, {7, "y"}}, {}},
        {"comments and blank lines", "# head\n\n   \n\t# indented\n8=z # not a comment\n",
         {{8, "z # not a comment"}}, {}},
        {"text runs after the first '='", "9=a=b\n10=  padded  \n11=\n", {{9, "a=b"}, {10, "  padded  "}, {11, ""}}, {}},
        {"later duplicate wins", "12=old\n12=new\n", {{12, "new"}}, {}},
        {"UTF-8 text", "13=接続しました\n", {{13, "接続しました"}}, {}},
        {"malformed lines are skipped",
         "hello\n=x\n13x=y\n-1=z\n 14=w\n99999999999=v\n\xEF\xBB\xBF" "15=u\n16=ok\n",
         {{16, "ok"}, {13, ""}, {14, ""}, {15, ""}},
         {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLangLibrary fresh;
        const auto file = write("case.lng", c.content);
        SinkRecorder lines;
        CLog::getInstance().setSink(&lines);

        ASSERT_EQ(fresh.load(file), 0);

        for (const auto& [number, text] : c.texts) EXPECT_EQ(fresh.getString(number), text) << number;
        const auto logged = lines.lines();
        ASSERT_EQ(logged.size(), c.skippedLines.size());
        for (std::size_t i = 0; i < logged.size(); ++i) {
            EXPECT_NE(logged[i].find(file.string() + "(" + std::to_string(c.skippedLines[i]) + ")"),
                      std::string::npos)
                << logged[i];
        }
    }
}

TEST_F(LangLibraryTest, NamedTextsBesideNumberedOnes) {
    const auto file = write("named.lng", "IDS_BUTTON_OK=OK\n12=twelve\nIDS_X=old\nIDS_X=new\nids_lower_2=a\\tb\n"
                                         "2IDS=bad\nIDS-DASH=bad\n");
    ASSERT_EQ(library.load(file), 0);
    EXPECT_EQ(library.getText("IDS_BUTTON_OK"), "OK");
    EXPECT_EQ(library.getText("IDS_X"), "new");
    EXPECT_EQ(library.getText("ids_lower_2"), "a\tb");
    EXPECT_EQ(library.getString(12), "twelve");
    EXPECT_EQ(library.getText("12"), "");
    EXPECT_EQ(library.getText("IDS_MISSING"), "");
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(LangLibraryTest, AbsentNumberOrNoLibraryGivesEmptyText) {
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.getString(130), "");
    ASSERT_EQ(library.load(write("a.lng", "130=Title\n")), 0);
    EXPECT_TRUE(library.isLoaded());
    EXPECT_EQ(library.getString(131), "");
    library.unload();
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.getString(130), "");
}

TEST_F(LangLibraryTest, FailedLoadReportsTheSystemErrorAndKeepsTheLoadedLibrary) {
    ASSERT_EQ(library.load(write("a.lng", "130=Title\n")), 0);
    const std::pair<std::filesystem::path, int> cases[] = {
        {folder.path() / "missing.lng", ENOENT},
        {folder.path(), EISDIR},
    };
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(library.load(file), error);
        EXPECT_TRUE(library.isLoaded());
        EXPECT_EQ(library.getString(130), "Title");
    }
    ASSERT_EQ(library.load(write("b.lng", "1=one\n")), 0);
    EXPECT_EQ(library.getString(130), "");
    EXPECT_EQ(library.getString(1), "one");
}

TEST(LanguageFiles, FileNamesAndFolders) {
    EXPECT_EQ(languageFileName(1), "Japanese.lng");
    EXPECT_EQ(languageFileName(2), "English.lng");
    EXPECT_EQ(languageFileName(0), "");
    EXPECT_EQ(languageFileName(3), "");
    const auto folders = languageFolders("/opt/prog");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], std::filesystem::path("/opt/prog/lang"));
    EXPECT_TRUE(folders[1].is_absolute());
}

TEST_F(LangLibraryTest, StartupLoadsFromTheProgramsLangFolder) {
    std::filesystem::create_directory(folder.path() / "lang");
    write("lang/English.lng", "130=VandroAir\n");
    NoticeRecorder notice;

    EXPECT_EQ(loadLanguageAtStartup(library, "English.lng", folder.path(), notice, "VandroAir"), 0);
    EXPECT_EQ(library.getString(130), "VandroAir");
    EXPECT_TRUE(notice.notices().empty());
}

TEST_F(LangLibraryTest, StartupWithoutTheLibraryTellsTheUserAndEndsWithCode18) {
    NoticeRecorder notice;

    EXPECT_EQ(loadLanguageAtStartup(library, "Nowhere.lng", folder.path(), notice, "VandroAir"), 18);

    const auto shown = notice.notices();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "VandroAir");
    EXPECT_EQ(shown[0].text, "Failed to load language library. \n[Code:2] ");
    EXPECT_FALSE(library.isLoaded());
}

// The files the build puts beside the programs load without a skipped line and hold the texts the log,
// start-up and the updater rely on.
TEST_F(LangLibraryTest, ShippedLanguageFilesLoadWhole) {
    const std::vector<std::uint32_t> agentTexts = {109, 130, 400, 800, 801, 802, 803, 804, 805,
                                                   806, 807, 808, 809, 812, 813, 814};
    const std::pair<const char*, std::vector<std::uint32_t>> cases[] = {
        {"English.lng", agentTexts},
        {"Japanese.lng", agentTexts},
        {"Updater.lng", {131, 131 + 300, 143, 143 + 300}},
    };
    for (const auto& [name, required] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / name));
        CLangLibrary shipped;
        SinkRecorder lines;
        CLog::getInstance().setSink(&lines);
        NoticeRecorder notice;

        ASSERT_EQ(loadLanguageAtStartup(shipped, name, TW_TEST_PROGRAM_DIR, notice, "VandroAir"), 0);

        EXPECT_EQ(lines.lines(), std::vector<std::string>{});
        for (std::uint32_t number : required) EXPECT_NE(shipped.getString(number), "") << number;
    }
    // TarnwickMac's two files hold the same names, each with a text.
    std::vector<std::string> names[2];
    const char* macFiles[] = {"TarnwickMac.en.lng", "TarnwickMac.jp.lng"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(macFiles[i]);
        SinkRecorder lines;
        CLog::getInstance().setSink(&lines);
        std::ifstream in(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / macFiles[i]);
        CLangLibrary texts;
        ASSERT_EQ(texts.load(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / macFiles[i]), 0);
        EXPECT_EQ(lines.lines(), std::vector<std::string>{});
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("IDS_")) continue;
            names[i].push_back(line.substr(0, line.find('=')));
            EXPECT_NE(texts.getText(names[i].back()), "") << names[i].back();
        }
        std::sort(names[i].begin(), names[i].end());
    }
    EXPECT_EQ(names[0], names[1]);
    EXPECT_GE(names[0].size(), 110u);
    CLog::getInstance().setSink(&log);
    CLangLibrary english;
    ASSERT_EQ(english.load(std::filesystem::path(TW_TEST_PROGRAM_DIR) / "lang" / "English.lng"), 0);
    EXPECT_EQ(english.getString(109), "Tarnwick");
    EXPECT_EQ(english.getString(400), "libpykehook.so");
}

}  // namespace

TEST(LangFormat, FillsEachPlaceInOrderAndNothingElse) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* expected;
    };
    const Case cases[] = {
        {"[%s] Connected to %s.", {"Control+F1", "Phone"}, "[Control+F1] Connected to Phone."},
        {"100%% %s", {"done"}, "100% done"},
        {"%d %n %x stay", {"unused"}, "%d %n %x stay"},
        {"%s and %s", {"one"}, "one and "},
        {"ends in %", {}, "ends in %"},
        {"%s", {"%s"}, "%s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLangText(c.text, c.values), c.expected) << c.text;
    }
}
