// What a key pressed in a hotkey capture field makes of itself, on the fixed US keyboard.
#include <gtest/gtest.h>

#include "agent/core/hotkeys/HotkeyCapture.h"
#include "lib/keys/ParseKey.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"

namespace {

namespace vk = tw::input::vk;
using Kind = HotkeyCapture::Kind;

constexpr std::uint32_t kAlt = CParseKey::kAlt;
constexpr std::uint32_t kControl = CParseKey::kControl;
constexpr std::uint32_t kShift = CParseKey::kShift;
constexpr std::uint32_t kWin = CParseKey::kWin;

struct CaptureCase {
    const char* name;
    std::uint32_t modifiers;  // those the key's event carries: the state before the key went down
    tw::input::ScanCode key;
    Kind kind;
    const wchar_t* text;
};
void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.name;
}
class Capture : public testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, NamesTheEventsModifiersAndKey) {
    const CaptureCase& c = GetParam();
    tw::input::UsKeyboardModel keyboard;
    const HotkeyCapture result = captureHotkey(c.key, c.modifiers, keyboard);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Capture,
    testing::Values(
        CaptureCase{"control_f2", kControl, {0x3C, false}, Kind::Text, L"Control+F2"},
        CaptureCase{"shift_up", kShift, {0x48, true}, Kind::Text, L"Shift+Up"},
        CaptureCase{"keypad_up_is_its_own_key", 0, {0x48, false}, Kind::Text, L"KP_Up"},
        CaptureCase{"letter_by_its_character", kControl | kAlt, {0x1E, false}, Kind::Text, L"Alt+Control+a"},
        CaptureCase{"digit_with_shift_stays_the_digit", kShift, {0x02, false}, Kind::Text, L"Shift+1"},
        CaptureCase{"win_space", kWin, {0x39, false}, Kind::Text, L"Win+Space"},
        CaptureCase{"modifier_counts_itself", 0, {0x1D, false}, Kind::Text, L"Control"},
        CaptureCase{"modifier_alone", kControl, {0x2A, false}, Kind::Text, L"Control+Shift"},
        CaptureCase{"second_shift_key", kShift, {0x36, false}, Kind::Text, L"Shift"},
        CaptureCase{"win_key_counts_itself", 0, {0x5C, true}, Kind::Text, L"Win"},
        CaptureCase{"tab_moves_on", 0, {0x0F, false}, Kind::FocusNext, L""},
        CaptureCase{"shift_tab_moves_back", kShift, {0x0F, false}, Kind::FocusPrevious, L""},
        CaptureCase{"control_tab_is_a_hotkey", kControl, {0x0F, false}, Kind::Text, L"Control+Tab"},
        CaptureCase{"unknown_key_ignored", 0, {0x00, false}, Kind::Ignored, L""}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// The window gets to a key after the keyboard has moved on: what is held by then does not count.
TEST(CaptureState, TheKeyboardsLaterStateDoesNotCount) {
    tw::input::UsKeyboardModel keyboard;
    keyboard.setKeyDown(vk::Shift, true);
    keyboard.setKeyDown(vk::LShift, true);
    const HotkeyCapture result = captureHotkey({0x3C, false}, kControl, keyboard);
    EXPECT_EQ(result.text, L"Control+F2") << "Control let go, Shift pressed after F2";
}

}  // namespace
