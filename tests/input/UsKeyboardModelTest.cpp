#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::input {
namespace {

TEST(UsKeyboardModel, VirtualKeysOfScanCodes) {
    struct Case { ScanCode scan; bool numLock; unsigned expected; };
    const Case cases[] = {
        {{0x1E, false}, false, 'A'},         {{0x02, false}, false, '1'},
        {{0x1C, false}, false, vk::Return},  {{0x1C, true}, false, vk::Return},
        {{0x1D, false}, false, vk::LControl}, {{0x1D, true}, false, vk::RControl},
        {{0x38, true}, false, vk::RMenu},    {{0x36, false}, false, vk::RShift},
        {{0x45, true}, false, vk::NumLock},  {{0x45, false}, false, vk::Pause},
        {{0x46, true}, false, vk::Cancel},   {{0x47, false}, false, vk::Home},
        {{0x47, false}, true, vk::Numpad0 + 7}, {{0x47, true}, true, vk::Home},
        {{0x53, false}, true, vk::Decimal},  {{0x35, true}, false, vk::Divide},
        {{0x5B, true}, false, vk::LWin},     {{0x56, false}, false, vk::Oem102},
        {{0x20, true}, false, vk::VolumeMute}, {{0x7F, false}, false, 0},
    };
    UsKeyboardModel model;
    for (const Case& c : cases) {
        KeyboardState state{};
        state[vk::NumLock] = c.numLock ? kKeyToggled : 0;
        EXPECT_EQ(model.virtualKeyOf(c.scan, state), c.expected)
            << std::hex << int(c.scan.code) << " ext " << c.scan.extended << " num " << c.numLock;
    }
}

TEST(UsKeyboardModel, MapVirtualKeyRoles) {
    struct Case { unsigned code; MapType type; unsigned expected; };
    const Case cases[] = {
        {'A', MapType::VkToVsc, 0x1E},          {vk::Shift, MapType::VkToVsc, 0x2A},
        {vk::RShift, MapType::VkToVsc, 0x36},    {vk::Up, MapType::VkToVscEx, 0xE048},
        {vk::NumLock, MapType::VkToVscEx, 0xE045}, {vk::Pause, MapType::VkToVscEx, 0x45},
        {vk::Numpad0 + 7, MapType::VkToVsc, 0x47}, {0xFF, MapType::VkToVsc, 0},
        {0x2A, MapType::VscToVk, vk::Shift},     {0x36, MapType::VscToVk, vk::Shift},
        {0x1D, MapType::VscToVkEx, vk::LControl}, {0xE01D, MapType::VscToVkEx, vk::RControl},
        {'A', MapType::VkToChar, 'A'},           {vk::Oem2, MapType::VkToChar, '/'},
        {vk::F1, MapType::VkToChar, 0},
    };
    UsKeyboardModel model;
    for (const Case& c : cases) {
        EXPECT_EQ(model.mapVirtualKey(c.code, c.type), c.expected)
            << std::hex << c.code << " type " << static_cast<unsigned>(c.type);
    }
}

TEST(UsKeyboardModel, VkKeyScanGivesKeyAndShiftState) {
    struct Case { char16_t ch; std::int16_t expected; };
    const Case cases[] = {
        {u'a', 0x41}, {u'A', 0x141}, {u'1', 0x31}, {u'!', 0x131}, {u'/', 0xBF}, {u'*', 0x138},
        {u' ', 0x20}, {u'\r', 0x0D}, {u'\x01', 0x241}, {u'\n', 0x20D}, {u'é', -1}, {u'€', -1},
    };
    UsKeyboardModel model;
    for (const Case& c : cases) {
        EXPECT_EQ(model.vkKeyScan(c.ch), c.expected) << std::hex << int(c.ch);
    }
}

std::u16string translate(UsKeyboardModel& model, unsigned virtualKey, const KeyboardState& state, int& n) {
    char16_t buffer[4] = {};
    n = model.toUnicode(virtualKey, model.scanCodeOf(virtualKey).code, state, buffer, 4);
    return std::u16string(buffer, n > 0 ? n : 0);
}

TEST(UsKeyboardModel, ToUnicodeFollowsShiftCapsAndCtrl) {
    struct Case { unsigned virtualKey; std::initializer_list<unsigned> held; bool caps; std::u16string expected; };
    const Case cases[] = {
        {'A', {}, false, u"a"},
        {'A', {vk::LShift}, false, u"A"},
        {'A', {}, true, u"A"},
        {'A', {vk::RShift}, true, u"a"},
        {'1', {vk::Shift}, true, u"!"},       // Caps Lock leaves digits alone
        {'A', {vk::LControl}, false, u"\x01"},
        {vk::Oem4, {vk::RControl}, false, u"\x1b"},
        {'1', {vk::LControl}, false, u""},
        {'A', {vk::LControl, vk::LMenu}, false, u""},  // no AltGr level on this layout
        {'A', {vk::LMenu}, false, u"a"},
        {vk::F1, {}, false, u""},
        {vk::Numpad0 + 5, {}, false, u"5"},
    };
    UsKeyboardModel model;
    for (const Case& c : cases) {
        KeyboardState state{};
        for (unsigned k : c.held) {
            state[k] = kKeyDown;
        }
        state[vk::Capital] = c.caps ? kKeyToggled : 0;
        int n = 0;
        EXPECT_EQ(translate(model, c.virtualKey, state, n), c.expected) << std::hex << c.virtualKey;
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    }
}

TEST(UsKeyboardModel, ToAsciiGivesCodePageBytes) {
    UsKeyboardModel model;
    KeyboardState state{};
    state[vk::LShift] = kKeyDown;
    std::uint8_t chars[2] = {};
    EXPECT_EQ(model.toAscii('2', 0x03, state, chars), 1);
    EXPECT_EQ(chars[0], '@');
    EXPECT_EQ(model.toAscii(vk::Shift, 0x2A, state, chars), 0);
}

TEST(UsKeyboardModel, LiveStateIsWhatTheOwnerSets) {
    UsKeyboardModel model;
    EXPECT_EQ(model.lockState(), 0u);
    model.setLockState(kCapsLockOn | kScrollLockOn);
    model.setKeyDown(vk::LShift, true);
    EXPECT_EQ(model.lockState(), kCapsLockOn | kScrollLockOn);
    EXPECT_TRUE(model.isKeyDown(vk::LShift));
    EXPECT_FALSE(model.isKeyDown(vk::RShift));
    const KeyboardState state = model.keyboardState();
    EXPECT_EQ(state[vk::Capital], kKeyToggled);
    EXPECT_EQ(state[vk::LShift], kKeyDown);
    model.setKeyDown(vk::LShift, false);
    EXPECT_FALSE(model.isKeyDown(vk::LShift));
    EXPECT_EQ(model.lockState(), kCapsLockOn | kScrollLockOn);
}

}  // namespace
}  // namespace tw::input
