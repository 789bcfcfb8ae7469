// The special-key vocabulary, the presets and preset files.
#include <gtest/gtest.h>

#include <fstream>

#include "lib/keys/SpecialKeyPreset.h"
#include "lib/keys/SpecialKeys.h"
#include "tests/settings/TempFolder.h"

namespace {

using tw::keys::SpecialKeyRow;
constexpr std::uint8_t N = tw::keys::kNoSpecialKey;

TEST(SpecialKeys, NamesFollowTheDeviceFunction) {
    struct Case {
        std::uint8_t code;
        std::uint32_t function;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, "Power"}, {2, 1, "Fast Foward"},       {8, 1, "Play"},  {8, 2, "Play/Pause"}, {8, 3, "Play"},
        {8, 4, "Play"},  {13, 1, "Internet Browser"}, {18, 1, "Call"}, {19, 2, "Power+"},    {20, 2, ""},
        {255, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " on function " + std::to_string(c.function));
        EXPECT_EQ(tw::keys::specialKeyName(c.code, c.function), c.name);
    }
}

TEST(SpecialKeys, CellsShowUnnamedCodesAsZeroButSendThem) {
    EXPECT_EQ(tw::keys::specialKeyCellText(16), "16");
    EXPECT_EQ(tw::keys::specialKeyCellText(19), "19");
    EXPECT_EQ(tw::keys::specialKeyCellText(25), "0");
    EXPECT_EQ(tw::keys::specialKeyCellText(N), "");
    EXPECT_EQ(tw::keys::specialKeyWireCode(25), 25);
    EXPECT_EQ(tw::keys::specialKeyWireCode(19), 0);
    EXPECT_EQ(tw::keys::specialKeyWireCode(0), 0);
    EXPECT_TRUE(tw::keys::specialKeyReturnsToPc(19));
    EXPECT_FALSE(tw::keys::specialKeyReturnsToPc(0));
}

TEST(SpecialKeys, BuiltInPresets) {
    // Preset 4: Home, Menu, Power, Email Reader, Back, Internet Browser, Scan Previous File, none, Scan
    // Next File, Mute, Volume Down, Volume Up.
    const SpecialKeyRow media = {16, 1, 0, 12, 17, 13, 5, N, 4, 9, 11, 10};
    EXPECT_EQ(tw::keys::parseSpecialKeyPreset(tw::keys::specialKeyPresetText(4)), media);
    EXPECT_EQ(tw::keys::parseSpecialKeyPreset(tw::keys::specialKeyPresetText(0)),
              SpecialKeyRow({N, N, N, N, N, N, N, N, N, N, N, N}));
    for (int p = 0; p < tw::keys::kSpecialKeyPresets; ++p)
        EXPECT_TRUE(tw::keys::parseSpecialKeyPreset(tw::keys::specialKeyPresetText(p))) << p;
    EXPECT_EQ(tw::keys::specialKeyPresetText(tw::keys::kSpecialKeyPresetFile), "");
    EXPECT_EQ(tw::keys::specialKeyPresetText(-1), "");
}

struct PresetCase {
    const char* name;
    const char* text;
    std::optional<SpecialKeyRow> row;
};
void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}
class PresetText : public testing::TestWithParam<PresetCase> {};

TEST_P(PresetText, NeedsTwelveCommasAndCodes) {
    EXPECT_EQ(tw::keys::parseSpecialKeyPreset(GetParam().text), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetText,
    testing::Values(PresetCase{"twelve_codes", "1,2,3,4,5,6,7,8,9,10,11,12,",
                               SpecialKeyRow{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    // What stands after the twelfth comma belongs to no key.
                    PresetCase{"thirteenth_field_ignored", "1,2,3,4,5,6,7,8,9,10,11,12,13",
                               SpecialKeyRow{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    PresetCase{"blanks_and_empty_fields", " 25 ,\t0,,,,,,,,,,255,",
                               SpecialKeyRow{25, 0, N, N, N, N, N, N, N, N, N, N}},
                    PresetCase{"eleven_commas", "1,2,3,4,5,6,7,8,9,10,11,12", std::nullopt},
                    PresetCase{"thirteen_commas", ",,,,,,,,,,,,,", std::nullopt},
                    PresetCase{"empty_text", "", std::nullopt},
                    PresetCase{"code_256", "256,,,,,,,,,,,,", std::nullopt},
                    PresetCase{"negative_code", "-1,,,,,,,,,,,,", std::nullopt},
                    PresetCase{"key_name", "Home,,,,,,,,,,,,", std::nullopt},
                    PresetCase{"two_numbers", "1 2,,,,,,,,,,,,", std::nullopt},
                    PresetCase{"hexadecimal", "0x10,,,,,,,,,,,,", std::nullopt}),
    [](const testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

class PresetFileTest : public testing::Test {
  protected:
    std::filesystem::path write(const std::string& bytes) {
        const std::filesystem::path file = folder.path() / "keys.pfx";
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    TempFolder folder;
};

TEST_F(PresetFileTest, TakesTheFirstLine) {
    const SpecialKeyRow row = {16, 1, 0, 12, 17, 13, 5, N, 4, 9, 11, 10};
    for (const char* bytes : {"16,1,0,12,17,13,5,,4,9,11,10,\r\n,,,\r\n",
                              "\xEF\xBB\xBF"
                              "16,1,0,12,17,13,5,,4,9,11,10,",
                              "16,1,0,12,17,13,5,,4,9,11,10,\nnot a preset\n"}) {
        const tw::keys::PresetFile file = tw::keys::readSpecialKeyPresetFile(write(bytes));
        EXPECT_EQ(file.status, tw::keys::PresetFile::Status::Loaded) << bytes;
        EXPECT_EQ(file.keys, row) << bytes;
    }
}

TEST_F(PresetFileTest, RefusesOtherFirstLines) {
    for (const std::string& bytes :
         {std::string("1,2,3,4,5,6,7,8,9,10,11,12,13,\n"), std::string("\n16,1,0,,,,,,,,,,\n"),
          std::string(""), std::string(2000, ',')}) {
        EXPECT_EQ(tw::keys::readSpecialKeyPresetFile(write(bytes)).status,
                  tw::keys::PresetFile::Status::NotPreset)
            << bytes.substr(0, 40);
    }
}

TEST_F(PresetFileTest, UnreadableFilesSayWhy) {
    const tw::keys::PresetFile missing = tw::keys::readSpecialKeyPresetFile(folder.path() / "missing.pfx");
    EXPECT_EQ(missing.status, tw::keys::PresetFile::Status::Unreadable);
    EXPECT_EQ(missing.error, ENOENT);
    const tw::keys::PresetFile directory = tw::keys::readSpecialKeyPresetFile(folder.path());
    EXPECT_EQ(directory.status, tw::keys::PresetFile::Status::Unreadable);
    EXPECT_EQ(directory.error, EISDIR);
}

}  // namespace
