#include "lib/base/CLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "lib/base/LangLibrary.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/log/SinkRecorder.h"
#include "tests/settings/TempFolder.h"

namespace {

class CLogTest : public testing::Test {
protected:
    CLogTest() { log.setSink(&sink); }

    std::vector<std::string> printed() const { return sink.lines(); }

    CLangLibrary language;
    CLog log{CLog::ProgramKind::Main, language};
    SinkRecorder sink;
};

struct LevelCase {
    const char* filterName;  // null: the default filter
    const char* format;      // takes one int
    std::int32_t level;
    std::optional<std::string> printed;
};

TEST_F(CLogTest, PrefixGivesTheLevelAndTheFilterDecidesWhatIsPrinted) {
    const LevelCase cases[] = {
        {nullptr, "%z7deep %d\n", 7, std::nullopt},
        {"DEBUG2", "%z7deep %d\n", 7, "deep 1\n"},
        {nullptr, "%z5[DEBUG] x%d", 5, std::nullopt},
        {nullptr, "%z4[DEBUG] Change conn-mode:%d -> 2\n", 4, "[DEBUG] Change conn-mode:1 -> 2\n"},
        {nullptr, "plain %d", 4, "plain 1"},
        {"FATAL", "%z0fatal %d", 0, "fatal 1"},
        {"FATAL", "%z1error %d", 1, std::nullopt},
        {"FATAL", "no prefix %d", 4, std::nullopt},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.format);
        CLangLibrary lang;
        CLog fresh(CLog::ProgramKind::Main, lang);
        SinkRecorder lines;
        fresh.setSink(&lines);
        ASSERT_TRUE(fresh.setFilter(c.filterName));

        EXPECT_EQ(fresh.print("HIDTrans", 10, c.format, 1), c.level);

        if (c.printed) {
            EXPECT_EQ(lines.lines(), std::vector<std::string>{*c.printed});
        } else {
            EXPECT_TRUE(lines.lines().empty());
        }
    }
}

TEST_F(CLogTest, PercentZWithoutADigitIsASizeConversion) {
    EXPECT_EQ(log.print("f", 1, "%zu items", std::size_t{3}), 4);
    EXPECT_EQ(printed(), std::vector<std::string>{"3 items"});
}

TEST_F(CLogTest, SetFilterByName) {
    struct Case {
        const char* name;
        bool accepted;
        std::int32_t filterAfter;
    };
    const Case cases[] = {
        {"debug", false, 4}, {"DEBUG", true, 5}, {"DEBUG2", true, 7}, {"FATAL", true, 0},
        {"WARNING", true, 2}, {"INFO ", false, 4}, {"", false, 4}, {nullptr, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        log.setFilter(CLog::kDefaultFilter);
        EXPECT_EQ(log.setFilter(c.name), c.accepted);
        EXPECT_EQ(log.getFilter(), c.filterAfter);
    }
}

TEST_F(CLogTest, SetFilterByNumber) {
    EXPECT_EQ(log.getFilter(), 4);
    log.setFilter(6);
    EXPECT_EQ(log.getFilter(), 6);
    EXPECT_EQ(log.print("f", 1, "%z6shown"), 6);
    EXPECT_EQ(printed(), std::vector<std::string>{"shown"});
}

TEST_F(CLogTest, LongLinesAreCutAt255BytesWithoutHalfACharacter) {
    const std::string e = "\xC3\xA9";      // two bytes
    const std::string kanji = "\xE6\xBC\xA2";  // three bytes
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(254, 'a'), std::string(254, 'a')},
        {std::string(253, 'a') + e + "tail", std::string(253, 'a') + e},
        {std::string(254, 'a') + e, std::string(254, 'a')},
        {std::string(253, 'a') + kanji, std::string(253, 'a')},
        {std::string(252, 'a') + kanji + "b", std::string(252, 'a') + kanji},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        SinkRecorder lines;
        log.setSink(&lines);
        log.print("f", 1, "%s", c.text.c_str());
        EXPECT_EQ(lines.lines(), std::vector<std::string>{c.expected});
    }
}

TEST_F(CLogTest, FnOutputDbgRecordsTheLastErrorAndPrintsNothing) {
    EXPECT_EQ(log.GetLastError(), 0);
    const std::int32_t code = static_cast<std::int32_t>(0x80010001u);
    EXPECT_EQ(log.fnOutputDbg(code, "%s(%d) : *** TRACE *** code = 0x%x!\n", "HIDTrans", 42, code), code);
    EXPECT_EQ(log.GetLastError(), code);
    EXPECT_EQ(log.fnOutputDbg(7, "%s(%d) : *** TRACE *** code = 0x%x!\n", "TWDevice", 9, 7), 7);
    EXPECT_EQ(log.GetLastError(), 7);
    EXPECT_TRUE(printed().empty());
}

TEST_F(CLogTest, WithoutASinkLinesGoToStandardError) {
    log.setSink(nullptr);
    testing::internal::CaptureStderr();
    log.print("f", 1, "%z4to stderr %d\n", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 5\n");
}

// Language texts for every error-message entry of the agent: string N reads "sN".
void writeLanguage(const std::filesystem::path& file) {
    std::ofstream out(file);
    out << "130=Title\n";
    for (int number = 800; number <= 814; ++number) out << number << "=s" << number << "\n";
}

struct ErrorCase {
    CLog::ProgramKind kind;
    std::uint16_t index;
    std::uint32_t code;
    std::string text;
};

TEST(CLogErrorMessage, ShowsTheTableTextWithTheCode) {
    TempFolder folder;
    CLangLibrary language;
    writeLanguage(folder.path() / "t.lng");
    ASSERT_EQ(language.load(folder.path() / "t.lng"), 0);

    using K = CLog::ProgramKind;
    const ErrorCase cases[] = {
        {K::Main, 0, 1, " \n[Code: 0x00000001]"},
        {K::Main, 1, 0x80000001, "s800 \n[Code: 0x80000001]"},
        {K::Main, 2, 2, "s802 \n[Code: 0x00000002]"},
        {K::Main, 3, 2, "s801 \n[Code: 0x00000002]"},
        {K::Main, 4, 2, "s803 \n[Code: 0x00000002]"},
        {K::Main, 5, 2, "s804 \n[Code: 0x00000002]"},
        {K::Main, 6, 0x80050010, "s812 \n[Code: 0x80050010]"},
        {K::Main, 7, 2, "s805 \n[Code: 0x00000002]"},
        {K::Main, 8, 2, "s806 \n[Code: 0x00000002]"},
        {K::Main, 9, 2, "s807 \n[Code: 0x00000002]"},
        {K::Main, 10, 2, "s808 \n[Code: 0x00000002]"},
        {K::Main, 11, 2, "s809 \n[Code: 0x00000002]"},
        {K::Main, 12, 2, "s813 \n[Code: 0x00000002]"},
        {K::Main, 13, 2, "s814 \n[Code: 0x00000002]"},
        {K::Main, 14, 0xABCD, " \n[Code: 0x0000abcd]"},
        {K::Main, 65535, 0xABCD, " \n[Code: 0x0000abcd]"},
        {K::Updater, 0, 3, " \n[Code: 0x00000003]"},
        {K::Updater, 1, 3, "연결된 장치들의 버전이 서로 다릅니다. \n[Code: 0x00000003]"},
        {K::Updater, 4, 0x80000005, "장치와 통신하지 못했습니다.\n[Code : 0x80000005]"},
        {K::Updater, 9, 1, "클립보드 전송이 중단되었습니다.\n[Code : 0x00000001]"},
        {K::Updater, 10, 1, " \n[Code: 0x00000001]"},
        {K::FrontEnd, 9, 4, " \n[Code: 0x00000004]"},
        {K::FrontEnd, 10, 4, " \n[Code: 0x00000004]"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " index " << c.index);
        CLog log(c.kind, language);
        NoticeRecorder notice;
        log.setNotice(&notice);

        log.printErrorMsg(c.index, static_cast<std::int32_t>(c.code));

        const auto shown = notice.notices();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].title, log.title());
    }
}

TEST(CLogErrorMessage, AgentTextsAndTitleFollowTheLanguageLoadedWhenShown) {
    TempFolder folder;
    CLangLibrary language;
    CLog log(CLog::ProgramKind::Main, language);
    NoticeRecorder notice;
    log.setNotice(&notice);

    log.printErrorMsg(6, 1);  // no library yet: empty text, the program's own name as title
    writeLanguage(folder.path() / "t.lng");
    ASSERT_EQ(language.load(folder.path() / "t.lng"), 0);
    log.printErrorMsg(6, 1);

    const auto shown = notice.notices();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "VandroAir");
    EXPECT_EQ(shown[0].text, " \n[Code: 0x00000001]");
    EXPECT_EQ(shown[1].title, "Title");
    EXPECT_EQ(shown[1].text, "s812 \n[Code: 0x00000001]");
}

TEST(CLogErrorMessage, WithoutANoticePortTheMessageGoesToStandardError) {
    CLangLibrary language;
    CLog log(CLog::ProgramKind::Updater, language);
    testing::internal::CaptureStderr();
    log.printErrorMsg(2, 0x10);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Tarnwick_Update"), std::string::npos);
    EXPECT_NE(out.find("[Code : 0x00000010]"), std::string::npos);
}

TEST(CLogInstance, OneLogPerProcessWhoseKindIsChosenBeforeFirstUse) {
    EXPECT_TRUE(CLog::setProgramKind(CLog::ProgramKind::FrontEnd));
    CLog& log = CLog::getInstance();
    EXPECT_EQ(&log, &CLog::getInstance());
    EXPECT_EQ(log.title(), "TarnwickMac");
    EXPECT_EQ(log.getFilter(), CLog::kDefaultFilter);
    EXPECT_FALSE(CLog::setProgramKind(CLog::ProgramKind::Main));
    EXPECT_EQ(CLog::getInstance().title(), "TarnwickMac");
}

}  // namespace
