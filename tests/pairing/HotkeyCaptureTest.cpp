// What a key pressed in a hotkey capture field makes of itself, on the fixed US keyboard.
#include <gtest/gtest.h>

#include "agent/core/hotkeys/HotkeyCapture.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"

namespace {

namespace vk = tw::input::vk;
using Kind = HotkeyCapture::Kind;

struct CaptureCase {
    const char* name;
    std::vector<unsigned> held;  // virtual keys held while the key goes down
    tw::input::ScanCode key;
    Kind kind;
    const wchar_t* text;
};
void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.name;
}
class Capture : public testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, NamesHeldModifiersAndKey) {
    const CaptureCase& c = GetParam();
    tw::input::UsKeyboardModel keyboard;
    for (const unsigned key : c.held) keyboard.setKeyDown(key, true);
    const HotkeyCapture result = captureHotkey(c.key, keyboard);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Capture,
    testing::Values(
        CaptureCase{"control_f2", {vk::Control, vk::LControl}, {0x3C, false}, Kind::Text, L"Control+F2"},
        CaptureCase{"shift_up", {vk::Shift, vk::LShift}, {0x48, true}, Kind::Text, L"Shift+Up"},
        CaptureCase{"keypad_up_is_its_own_key", {}, {0x48, false}, Kind::Text, L"KP_Up"},
        CaptureCase{
            "letter_by_its_character", {vk::Control, vk::Menu}, {0x1E, false}, Kind::Text, L"Alt+Control+a"},
        CaptureCase{"digit_with_shift_stays_the_digit", {vk::Shift}, {0x02, false}, Kind::Text, L"Shift+1"},
        CaptureCase{"win_space", {vk::LWin}, {0x39, false}, Kind::Text, L"Win+Space"},
        CaptureCase{"modifier_alone", {vk::Control, vk::Shift}, {0x2A, false}, Kind::Text, L"Control+Shift"},
        CaptureCase{"first_modifier", {vk::Control}, {0x1D, false}, Kind::Text, L"Control"},
        CaptureCase{"tab_moves_on", {}, {0x0F, false}, Kind::FocusNext, L""},
        CaptureCase{"shift_tab_moves_back", {vk::Shift}, {0x0F, false}, Kind::FocusPrevious, L""},
        CaptureCase{"control_tab_is_a_hotkey", {vk::Control}, {0x0F, false}, Kind::Text, L"Control+Tab"},
        CaptureCase{"unknown_key_ignored", {}, {0x00, false}, Kind::Ignored, L""}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

}  // namespace
