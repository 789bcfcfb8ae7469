#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "lib/settings/IniFile.h"
#include "tests/settings/FileText.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/CaseName.h"

namespace {

struct TextCase {
    const char* what;
    std::string loaded;
    std::string saved;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class IniTextTest : public testing::TestWithParam<TextCase> {};

// Loading a text and saving it again shows every rule of the reader and the writer at once; saving what
// a save produced must give the same bytes again.
TEST_P(IniTextTest, LoadsAndSavesAsTheFormatSays) {
    CIniFileW ini;
    ini.LoadText(GetParam().loaded);
    EXPECT_EQ(ini.SaveText(), GetParam().saved);

    CIniFileW again;
    again.LoadText(ini.SaveText());
    EXPECT_EQ(again.SaveText(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextTest,
    testing::Values(
        TextCase{"same section in two cases, keys sorted", "[SYSTEM]\nLang=2\n[system]\nBoot=1\n",
                 "[SYSTEM]\r\nBoot=1\r\nLang=2\r\n"},
        TextCase{"key trimmed, value kept with its blank", "[S]\n  Name = Shift+Up\n",
                 "[S]\r\nName= Shift+Up\r\n"},
        TextCase{"ignored lines", "k=v\n[S]\n=x\n#a=b\nno equals\n", "[S]\r\n"},
        TextCase{"header with trailing blanks keeps its bracket", "[PASTE]  \r\n", "[PASTE]]\r\n"},
        TextCase{"CR LF ends, trailing blanks of a value stay", "[S]\r\nk=v  \r\n", "[S]\r\nk=v  \r\n"},
        TextCase{"a repeated key keeps the last value and first name", "[S]\nk=1\nK=3\n", "[S]\r\nk=3\r\n"},
        TextCase{"empty section, no final line end", "[B]\n[A]\nx=1", "[A]\r\nx=1\r\n[B]\r\n"},
        TextCase{"value holds further equals signs", "[S]\nk=a=b\n", "[S]\r\nk=a=b\r\n"},
        TextCase{"sections sort without regard to case", "[b]\n[C]\n[a]\n", "[a]\r\n[b]\r\n[C]\r\n"},
        TextCase{"empty and bracket-only lines", "\n\n[]\n[\n]\n", "[]\r\n"},
        TextCase{"a lone CR is part of the text", "[S]\nk=a\rb\n", "[S]\r\nk=a\rb\r\n"},
        TextCase{"UTF-8 text", "[S]\nk=Caf\xC3\xA9 \xE6\x97\xA5\n", "[S]\r\nk=Caf\xC3\xA9 \xE6\x97\xA5\r\n"},
        TextCase{"bytes that are not UTF-8 come back as they were", "[S]\nk=\xE9\xFF\xC3\n",
                 "[S]\r\nk=\xE9\xFF\xC3\r\n"},
        TextCase{"a byte-order mark is skipped", "\xEF\xBB\xBF[S]\nk=v\n", "[S]\r\nk=v\r\n"},
        TextCase{"NUL bytes", std::string("[S]\nk=a\0b\n", 10), std::string("[S]\r\nk=a\0b\r\n", 12)}),
    [](const testing::TestParamInfo<TextCase>& info) { return caseName(info.param.what); });

TEST(IniFileTest, LooksUpWithoutRegardToCaseAndReadingCreatesNothing) {
    CIniFileW ini;
    ini.LoadText("[SYSTEM]\nLang=2\n");
    ASSERT_NE(ini.GetSection(L"system"), nullptr);
    ASSERT_NE(ini.GetSection(L"System")->GetKey(L"LANG"), nullptr);
    EXPECT_EQ(ini.GetSection(L"system")->GetKey(L"lang")->GetValue(), L"2");

    EXPECT_EQ(ini.GetSection(L"HOTKEY"), nullptr);
    EXPECT_EQ(ini.GetSection(L"SYSTEM")->GetKey(L"Boot"), nullptr);
    EXPECT_EQ(ini.GetSections().size(), 1u);
    EXPECT_EQ(ini.GetSection(L"SYSTEM")->GetKeys().size(), 1u);
}

TEST(IniFileTest, AddTrimsNamesAndReturnsWhatExists) {
    CIniFileW ini;
    auto* section = ini.AddSection(L" \tPASTE\t ");
    EXPECT_EQ(section->GetSectionName(), L"PASTE");
    EXPECT_EQ(ini.AddSection(L"paste"), section);

    auto* key = section->AddKey(L"  Mode ");
    key->SetValue(L"1");
    EXPECT_EQ(key->GetKeyName(), L"Mode");
    EXPECT_EQ(section->AddKey(L"MODE"), key);
    EXPECT_EQ(key->GetValue(), L"1");

    section->RemoveAllKeys();
    EXPECT_TRUE(section->GetKeys().empty());
    ini.RemoveAllSections();
    EXPECT_TRUE(ini.GetSections().empty());
}

TEST(IniFileTest, ALineBreakInAValueCannotForgeLines) {
    CIniFileW ini;
    ini.AddSection(L"CLIENT")->AddKey(L"Alias1")->SetValue(L"phone\r\n[SYSTEM]\nLang=9");
    EXPECT_EQ(ini.SaveText(), "[CLIENT]\r\nAlias1=phone\r [SYSTEM] Lang=9\r\n");
}

TEST(IniFileTest, SavesAndLoadsAFile) {
    TempFolder temp;
    const auto path = temp.path() / "conf.ini";
    CIniFileW ini;
    ini.AddSection(L"SYSTEM")->AddKey(L"Name")->SetValue(L"\u00e9t\u00e9");
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadFile(path), "[SYSTEM]\r\nName=\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);  // no file left over

    CIniFileW loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetSection(L"system")->GetKey(L"name")->GetValue(), L"\u00e9t\u00e9");
}

TEST(IniFileTest, AFileThatCannotBeReadChangesNothing) {
    TempFolder temp;
    CIniFileW ini;
    ini.LoadText("[KEEP]\nk=v\n");
    const std::string before = ini.SaveText();

    EXPECT_FALSE(ini.Load(temp.path() / "missing.ini"));
    EXPECT_FALSE(ini.Load(temp.path()));  // a folder opens but cannot be read
    EXPECT_EQ(ini.SaveText(), before);
}

TEST(IniFileTest, LoadReplacesEverythingBefore) {
    TempFolder temp;
    WriteFile(temp.path() / "a.ini", "[NEW]\nx=1\n");
    CIniFileW ini;
    ini.LoadText("[OLD]\nk=v\n");
    ASSERT_TRUE(ini.Load(temp.path() / "a.ini"));
    EXPECT_EQ(ini.SaveText(), "[NEW]\r\nx=1\r\n");
}

// Saves at once to one file (two programs sharing a settings file) each leave a whole file behind.
TEST(IniFileTest, SavesAtOnceNeverMixTheirText) {
    TempFolder temp;
    const auto path = temp.path() / "shared.ini";
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t) {
        savers.emplace_back([&path, t] {
            CIniFileW ini;
            auto* section = ini.AddSection(L"S" + std::to_wstring(t));
            for (int k = 0; k < 200; ++k)
                section->AddKey(L"K" + std::to_wstring(k))->SetValue(std::to_wstring(t));
            for (int i = 0; i < 20; ++i) EXPECT_TRUE(ini.Save(path));
        });
    }
    for (auto& saver : savers) saver.join();

    CIniFileW loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.GetSections().size(), 1u);
    EXPECT_EQ(loaded.GetSections().begin()->second.GetKeys().size(), 200u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST(IniFileTest, AFailedSaveLeavesThePreviousFileWhole) {
    TempFolder temp;
    CIniFileW ini;
    ini.AddSection(L"S");
    EXPECT_FALSE(ini.Save(temp.path() / "no-such-folder" / "a.ini"));

    // The target is a folder: the rename fails and nothing is left behind.
    std::filesystem::create_directory(temp.path() / "dir.ini");
    WriteFile(temp.path() / "dir.ini" / "inside", "x");
    EXPECT_FALSE(ini.Save(temp.path() / "dir.ini"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);  // no file left over
    EXPECT_EQ(ReadFile(temp.path() / "dir.ini" / "inside"), "x");
}

}  // namespace
