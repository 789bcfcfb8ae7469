#include "platform/x11/XKeyboardModel.h"

#include "platform/input/VirtualKeys.h"
#include "tests/x11/XTestDisplay.h"

#include <X11/XKBlib.h>

#include <optional>
#include <string>
#include <vector>

namespace tw::x11 {
namespace {

namespace vk = input::vk;
using input::KeyboardState;
using input::ScanCode;

// Keycodes of the X server's evdev numbering, by the key's place on a PC keyboard.
constexpr unsigned kTilde = 49, kQ = 24, kE = 26, kY = 29, kBracketL = 34, kA = 38, kZ = 52, kM = 58,
                   kComma = 59, kSemicolon = 47, kRightCtrl = 105, kKeypad7 = 79, kUp = 111, kNumLock = 77,
                   kPause = 127, kDigit2 = 11, kRightAlt = 108, kHangul = 130, kHanja = 131;

class XKeyboardModelTest : public test::XDisplayTest {
protected:
    // The model after the layout changed, as a running program would see it.
    void useLayout(const std::string& layout) {
        ASSERT_TRUE(setLayout(layout)) << "setxkbmap " << layout;
        m_model.emplace(display());
        m_model->refresh();
        ASSERT_TRUE(m_model->isLoaded());
    }
    XKeyboardModel& model() { return *m_model; }

    // Translates presses one after the other, as the hook does, keeping dead keys between them.
    std::u16string type(const std::vector<unsigned>& keycodes, const std::vector<unsigned>& held = {}) {
        KeyboardState state{};
        for (unsigned k : held) {
            state[k] = input::kKeyDown;
        }
        std::u16string text;
        for (unsigned keycode : keycodes) {
            const ScanCode scan = model().scanCodeOfKeycode(keycode);
            char16_t buffer[4] = {};
            const int n = model().toUnicode(model().virtualKeyOfKeycode(keycode, false),
                                            scan.code | (scan.extended ? 0x100u : 0u), state, buffer, 4);
            text.append(buffer, n > 0 ? n : 0);
        }
        return text;
    }

private:
    std::optional<XKeyboardModel> m_model;
};

TEST_F(XKeyboardModelTest, KeysGiveVirtualKeysAndScanCodesOfTheLayout) {
    struct Case { const char* layout; unsigned keycode; bool numLock; unsigned virtualKey; ScanCode scan; };
    const Case cases[] = {
        {"us", kA, false, 'A', {0x1E, false}},          {"us", kSemicolon, false, vk::Oem1, {0x27, false}},
        {"us", kRightCtrl, false, vk::RControl, {0x1D, true}}, {"us", kUp, false, vk::Up, {0x48, true}},
        {"us", kKeypad7, false, vk::Home, {0x47, false}}, {"us", kKeypad7, true, vk::Numpad0 + 7, {0x47, false}},
        {"us", kNumLock, false, vk::NumLock, {0x45, true}}, {"us", kPause, false, vk::Pause, {0x45, false}},
        {"fr", kQ, false, 'A', {0x10, false}},           {"fr", kA, false, 'Q', {0x1E, false}},
        {"fr", kSemicolon, false, 'M', {0x27, false}},   {"fr", kM, false, vk::OemComma, {0x32, false}},
        {"fr", kDigit2, false, '2', {0x03, false}},      {"de", kY, false, 'Z', {0x15, false}},
        {"de", kZ, false, 'Y', {0x2C, false}},           {"de", kComma, false, vk::OemComma, {0x33, false}},
        // Korean keys as a Korean keyboard reports them: Hangul on the right Alt keeps its place, Hanja
        // on the right Ctrl is the Hanja key, and neither is a modifier.
        {"kr", kHangul, false, vk::Kana, {0xF2, false}},  {"kr", kHanja, false, vk::Hanja, {0xF1, false}},
        {"kr -variant kr104", kRightAlt, false, vk::Kana, {0x38, true}},
        {"kr -variant kr104", kRightCtrl, false, vk::Hanja, {0xF1, false}},
    };
    std::string current;
    for (const Case& c : cases) {
        if (current != c.layout) {
            useLayout(c.layout);
            current = c.layout;
        }
        EXPECT_EQ(model().virtualKeyOfKeycode(c.keycode, c.numLock), c.virtualKey) << c.layout << " " << c.keycode;
        EXPECT_EQ(model().scanCodeOfKeycode(c.keycode), c.scan) << c.layout << " " << c.keycode;
        // The Home key, not keypad 7, is the key of Home; the Japanese Kana and the Hanja keys of the
        // keymap share the Korean keys' virtual keys.
        if (c.virtualKey != vk::Home && c.virtualKey != vk::Kana && c.virtualKey != vk::Hanja) {
            EXPECT_EQ(model().keycodeOf(c.virtualKey, c.scan), c.keycode) << c.layout << " " << c.keycode;
        }
    }
}

// A standard keymap gives Scroll Lock a lamp but nothing to lock: the PC keeps no Scroll Lock state.
TEST_F(XKeyboardModelTest, LockKeysAreThoseTheKeymapLocks) {
    useLayout("us");
    EXPECT_EQ(model().lockKeys(), input::kNumLockOn | input::kCapsLockOn);
}

TEST_F(XKeyboardModelTest, SwitchToAnotherLayoutOfTheKeymapIsFollowed) {
    useLayout("us,de");
    EXPECT_EQ(model().virtualKeyOfKeycode(kY, false), 'Y');
    ASSERT_TRUE(XkbLockGroup(display(), XkbUseCoreKbd, 1));
    model().refresh();
    EXPECT_EQ(model().virtualKeyOfKeycode(kY, false), 'Z');
    EXPECT_EQ(model().mapVirtualKey('Z', input::MapType::VkToVsc), 0x15u);  // Z sits where US has Y
    XkbLockGroup(display(), XkbUseCoreKbd, 0);
    model().refresh();
    EXPECT_EQ(model().virtualKeyOfKeycode(kY, false), 'Y');
}

TEST_F(XKeyboardModelTest, DeadKeysAndAltGrFollowTheLayout) {
    struct Case { const char* layout; std::vector<unsigned> keys; bool altGr; std::u16string expected; };
    const Case cases[] = {
        {"de", {kTilde, kE}, false, u"ê"},      // dead circumflex combines
        {"de", {kTilde, kQ}, false, u"^q"},     // and does not: the accent, then the key
        {"de", {kTilde, kTilde}, false, u"^"},  // twice: the accent itself
        {"de", {kQ}, true, u"@"},
        {"de", {kE}, true, u"€"},
        {"fr", {kBracketL, kE}, false, u"ê"},
        {"fr", {kDigit2}, false, u"é"},
        {"us", {kTilde, kE}, false, u"`e"},     // no dead keys on this layout
    };
    for (const Case& c : cases) {
        useLayout(c.layout);
        const std::vector<unsigned> held = c.altGr ? std::vector<unsigned>{vk::RControl, vk::RMenu}
                                                   : std::vector<unsigned>{};
        EXPECT_EQ(type(c.keys, held), c.expected) << c.layout;
        EXPECT_EQ(model().pendingDeadKey(), 0u);
    }
}

TEST_F(XKeyboardModelTest, DeadKeyAloneIsHeldAndReportedAsDead) {
    useLayout("de");
    char16_t buffer[4] = {};
    KeyboardState state{};
    EXPECT_EQ(model().toUnicode(model().virtualKeyOfKeycode(kTilde, false), 0x29, state, buffer, 4), -1);
    EXPECT_EQ(model().pendingDeadKey(), U'^');
    std::uint8_t bytes[2] = {};
    EXPECT_EQ(model().toAscii(model().virtualKeyOfKeycode(kE, false), 0x12, state, bytes), 1);
    EXPECT_EQ(bytes[0], 0xEA);  // ê in the Western code page
    EXPECT_EQ(model().mapVirtualKey(model().virtualKeyOfKeycode(kTilde, false), input::MapType::VkToChar),
              0x80000000u | '^');
}

TEST_F(XKeyboardModelTest, VkKeyScanFindsKeysAndLevels) {
    struct Case { const char* layout; char16_t ch; std::int16_t expected; };
    const Case cases[] = {
        {"us", u'a', 0x41}, {"us", u'A', 0x141}, {"us", u'@', 0x132},
        {"de", u'z', 0x5A}, {"de", u'@', 0x651}, {"de", u'€', 0x645},
        {"fr", u'a', 0x41}, {"fr", u'1', 0x131}, {"fr", u'é', 0x32},
    };
    for (const Case& c : cases) {
        useLayout(c.layout);
        EXPECT_EQ(model().vkKeyScan(c.ch), c.expected) << c.layout << " " << std::hex << int(c.ch);
    }
}

}  // namespace
}  // namespace tw::x11
