#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/keys/ParseKey.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "tests/support/CaseName.h"

namespace {

using tw::input::UsKeyboardModel;

struct ParseCase {
    const wchar_t* text;
    std::uint32_t mask;
    const wchar_t* keyText;
    std::uint16_t keyId;
    std::uint32_t value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << testing::PrintToString(std::wstring(c.text)); }

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, SplitsModifiersKeyAndHotkeyValue) {
    const ParseCase& c = GetParam();
    std::wstring text = c.text;
    std::uint32_t mask = 0xFFFF;
    EXPECT_TRUE(CParseKey::parseModifiers(text, mask));
    EXPECT_EQ(mask, c.mask);
    EXPECT_EQ(text, c.keyText);
    std::uint16_t keyId = 0xFFFF;
    EXPECT_TRUE(CParseKey::parseKey(text, keyId));
    EXPECT_EQ(keyId, c.keyId);
    EXPECT_EQ(CParseKey::parseKeyStr2Val(c.text, UsKeyboardModel()), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    testing::Values(ParseCase{L"Shift+Up", 0x04, L"Up", 0xEF52, 0x00040026},
                    ParseCase{L"Up", 0, L"Up", 0xEF52, 0x00000026},
                    ParseCase{L"Control+F1", 0x02, L"F1", 0xEFBE, 0x00020070},
                    ParseCase{L"Control+Shift+F1", 0x06, L"F1", 0xEFBE, 0x00060070},
                    // Names are case-sensitive: "shift" is the key "s".
                    ParseCase{L"shift+Up", 0, L"shift", 0x73, 0x00000053},
                    ParseCase{L"Ctrl+1", 0, L"Ctrl", 0x43, 0x00000043},
                    // Every field a modifier: the whole text is the key, its first character.
                    ParseCase{L"Control+Shift", 0x06, L"Control+Shift", 0x43, 0x00060043},
                    ParseCase{L"a", 0, L"a", 0x61, 0x41},
                    ParseCase{L"Alt+Plus", 0x01, L"Plus", 0x2B, 0x000100BB},
                    ParseCase{L"Control+Alt+Delete", 0x03, L"Delete", 0xEFFF, 0x0003002E},
                    ParseCase{L"Win+KP_Enter", 0x08, L"KP_Enter", 0xEF8D, 0x0008000D},
                    ParseCase{L"Meta+AltGr+Sleep", 0x30, L"Sleep", 0xE05F, 0x0030005F},
                    ParseCase{L"Lang", 0, L"Lang", 0xEC01, 0x15},
                    ParseCase{L"Shift+F35", 0x04, L"F35", 0xEFE0, 0x000400FF},  // no virtual key
                    ParseCase{L"Shift+Shift+x+y", 0x04, L"x", 0x78, 0x00040058},
                    ParseCase{L"\u00e9t\u00e9", 0, L"\u00e9t\u00e9", 0xE9, 0xFF},
                    ParseCase{L"\U0001F600", 0, L"\U0001F600", 0xD83D, 0xFF}),
    [](const testing::TestParamInfo<ParseCase>& info) { return caseName(info.param.text); });

// An empty key part is key ID 0, whose virtual key is the layout's answer for the character 0.
TEST(ParseKeyTest, AnEmptyKeyPartIsKeyZero) {
    const UsKeyboardModel us;
    const std::uint32_t virtualKeyOfZero = static_cast<std::uint16_t>(us.vkKeyScan(0)) & 0xFF;
    const std::pair<const wchar_t*, std::uint32_t> cases[] = {{L"Control+", 0x02}, {L"+", 0}, {L"", 0}};
    for (const auto& [original, expectedMask] : cases) {
        std::wstring text = original;
        std::uint32_t mask = 0;
        std::uint16_t keyId = 1;
        CParseKey::parseModifiers(text, mask);
        CParseKey::parseKey(text, keyId);
        EXPECT_EQ(mask, expectedMask) << testing::PrintToString(std::wstring(original));
        EXPECT_EQ(text, L"");
        EXPECT_EQ(keyId, 0);
        EXPECT_EQ(CParseKey::parseKeyStr2Val(original, us), expectedMask * 65536 + virtualKeyOfZero);
    }
}

struct TextCase {
    std::uint16_t keyId;
    std::uint32_t mask;
    const wchar_t* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::PrintToString(std::wstring(c.text)); }

class KeyToTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(KeyToTextTest, PrintsModifiersAndKey) {
    EXPECT_EQ(CParseKey::keyToText(GetParam().keyId, GetParam().mask), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyToTextTest,
                         testing::Values(TextCase{0xEF52, 0x04, L"Shift+Up"}, TextCase{0x20, 0, L"Space"},
                                         TextCase{0, 0, L""}, TextCase{0xEFBE, 0x06, L"Control+Shift+F1"},
                                         TextCase{0x31, 0x02, L"Control+1"}, TextCase{0, 0x01, L"Alt"},
                                         TextCase{0x2B, 0x00, L"Plus"}, TextCase{0xE9, 0, L"\\u00e9"},
                                         TextCase{0x0A, 0, L"\\u000a"}, TextCase{0x7F, 0, L"\\u007f"},
                                         TextCase{0xFFFF, 0, L"\\uffff"},
                                         TextCase{0x61, 0x3F, L"Alt+Control+Shift+Win+Meta+AltGr+a"},
                                         TextCase{0x41, 0xFFC0, L"A"}, TextCase{0, 0x0C, L"Shift+Win"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return caseName(info.param.text); });

// Every named key and every modifier combination reads back as it was printed, but the key AltGr: after
// other modifiers its name reads as the modifier of the same name.
TEST(ParseKeyTest, PrintedTextParsesBack) {
    int named = 0;
    for (std::uint32_t id = 0x21; id <= 0xFFFF; ++id) {
        const std::wstring name = CParseKey::keyToText(static_cast<std::uint16_t>(id), 0);
        if (name.size() < 2 || name.starts_with(L"\\u") || name == L"AltGr") continue;
        ++named;
        for (std::uint32_t mask : {0x00u, 0x01u, 0x06u, 0x3Fu}) {
            std::wstring text = CParseKey::keyToText(static_cast<std::uint16_t>(id), mask);
            std::uint32_t parsedMask = 0;
            std::uint16_t parsedId = 0;
            CParseKey::parseModifiers(text, parsedMask);
            CParseKey::parseKey(text, parsedId);
            EXPECT_EQ(parsedMask, mask) << testing::PrintToString(text);
            EXPECT_EQ(parsedId, id) << testing::PrintToString(text);
        }
    }
    EXPECT_EQ(named, 174 - 2);  // every name but Space (0x20) and AltGr
}

TEST(ParseKeyTest, VirtualKeysNameTheirKeys) {
    const std::tuple<unsigned, bool, std::uint16_t> cases[] = {
        {13, false, 0xEF0D},  {13, true, 0xEF8D},  {38, false, 0xEF97},  {38, true, 0xEF52},
        {112, false, 0xEFBE}, {135, true, 0xEFD5}, {229, true, 0xEC01},  {229, false, 0},
        {0, false, 0},        {255, true, 0},      {256 + 13, false, 0}, {0xFFFFFFFF, true, 0}};
    for (const auto& [virtualKey, extended, keyId] : cases) {
        EXPECT_EQ(CParseKey::keyIdFromVirtualKey(virtualKey, extended), keyId)
            << virtualKey << " " << extended;
    }
}

TEST(ParseKeyTest, AKeyIdTellsWhetherItsKeyIsExtended) {
    // Up and the keypad's Up, F1 (plain only), Select (named either way), 'a' and 0 (no named key).
    const std::tuple<std::uint16_t, std::optional<bool>> cases[] = {
        {0xEF52, true},       {0xEF97, false},
        {0xEFBE, false},      {CParseKey::keyIdFromVirtualKey(41, false), std::nullopt},
        {L'a', std::nullopt}, {0, std::nullopt}};
    for (const auto& [keyId, extended] : cases)
        EXPECT_EQ(CParseKey::isExtendedKeyId(keyId), extended) << keyId;
}

TEST(ParseKeyTest, ScanCodesComeFromTheKeyboardModel) {
    const UsKeyboardModel us;
    EXPECT_EQ(CParseKey::scanCodeFromKeyId(L'a', us), 0x1Eu);
    EXPECT_EQ(CParseKey::scanCodeFromKeyId(L'A', us), 0x1Eu);
    EXPECT_EQ(CParseKey::scanCodeFromKeyId(0xEF52, us), 0x48u);  // Up
    EXPECT_EQ(CParseKey::scanCodeFromKeyId(0xEFBE, us), 0x3Bu);  // F1
    EXPECT_EQ(CParseKey::scanCodeFromKeyId(0xEFE0, us), us.mapVirtualKey(255, tw::input::MapType::VkToVsc));
}

TEST(VkToCharTest, NamesTheKeyWithoutItsModifiers) {
    namespace vk = tw::input::vk;
    UsKeyboardModel us;
    us.setKeyDown(vk::Shift, true);
    us.setKeyDown(vk::LShift, true);
    us.setKeyDown(vk::Control, true);
    us.setKeyDown(vk::LControl, true);
    EXPECT_EQ(CParseKey::vkToChar(vk::LetterA, 0x001E0001, us), L'a');
    EXPECT_EQ(CParseKey::vkToChar(vk::Digit0 + 1, 0x00020001, us), L'1');
    EXPECT_EQ(CParseKey::vkToChar(vk::F1, 0x003B0001, us), 0);
}

class ScriptedKeyboard : public UsKeyboardModel {
  public:
    MOCK_METHOD(int, toUnicode, (unsigned, unsigned, const tw::input::KeyboardState&, char16_t*, int),
                (override));
};

TEST(VkToCharTest, DeadKeysAndTwoCharacterKeysGiveNothing) {
    using testing::_;
    ScriptedKeyboard keyboard;
    // The scan code is bits 16 to 23 of lParam; the extended bit is not passed.
    EXPECT_CALL(keyboard, toUnicode(0xDE, 0x28, _, _, 2))
        .WillOnce(testing::Return(-1))
        .WillOnce([](unsigned, unsigned, const tw::input::KeyboardState&, char16_t* buffer, int) {
            buffer[0] = u'`';
            buffer[1] = u'a';
            return 2;
        })
        .WillOnce([](unsigned, unsigned, const tw::input::KeyboardState&, char16_t* buffer, int) {
            buffer[0] = u'\u00e4';
            return 1;
        });
    EXPECT_EQ(CParseKey::vkToChar(0xDE, 0x01280001, keyboard), 0);
    EXPECT_EQ(CParseKey::vkToChar(0xDE, 0x01280001, keyboard), 0);
    EXPECT_EQ(CParseKey::vkToChar(0xDE, 0x01280001, keyboard), L'\u00e4');
}

}  // namespace
