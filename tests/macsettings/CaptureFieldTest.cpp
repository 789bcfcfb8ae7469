#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/core/HotkeyTextView.h"
#include "mac/core/MacKeyEvent.h"
#include "mac/core/MacKeyNames.h"

using namespace tw::mac;

namespace {

// X keycodes (kernel input codes + 8) of the keys the cases press.
constexpr unsigned kShiftL = 42 + 8, kShiftR = 54 + 8, kControlL = 29 + 8, kAltL = 56 + 8, kSuperL = 125 + 8;
constexpr unsigned kA = 30 + 8, kF1 = 59 + 8, kUp = 103 + 8, kPrintScreen = 99 + 8;

struct Step {
    unsigned keycode;
    bool press;
    const wchar_t* text;  // the field's text after the step
};

// A focused field fed with X key events through the translator, as the view does.
class CaptureField {
  public:
    CaptureField() { field.becomeFirstResponder(); }
    void Key(unsigned keycode, bool press) {
        if (const auto event = translator.translate(keycode, press)) field.handle(*event);
    }

    MacKeyEventTranslator translator;
    HotkeyTextView field;
};

TEST(CaptureField, ShowsTheStrokeAsItIsPressedAndKeepsItWhenTheKeysGo) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"Control, Shift, F1, all released",
         {{kControlL, true, L"Control"},
          {kShiftL, true, L"Control+Shift"},
          {kF1, true, L"Control+Shift+F1"},
          {kF1, false, L"Control+Shift+F1"},
          {kShiftL, false, L"Control+Shift+F1"},
          {kControlL, false, L"Control+Shift+F1"}}},
        {"Option alone", {{kAltL, true, L"Alt"}, {kAltL, false, L""}}},
        {"Command+A",
         {{kSuperL, true, L"Win"}, {kA, true, L"Win+a"}, {kA, false, L"Win+a"}, {kSuperL, false, L"Win+a"}}},
        {"modifiers in the fixed order",
         {{kShiftL, true, L"Shift"}, {kAltL, true, L"Alt+Shift"}, {kUp, true, L"Alt+Shift+Up"}}},
        {"a new stroke after a complete one",
         {{kControlL, true, L"Control"},
          {kA, true, L"Control+a"},
          {kA, false, L"Control+a"},
          {kControlL, false, L"Control+a"},
          {kShiftL, true, L"Shift"},
          {kUp, true, L"Shift+Up"}}},
        {"a modifier added to a complete stroke starts over",
         {{kControlL, true, L"Control"},
          {kA, true, L"Control+a"},
          {kA, false, L"Control+a"},
          {kShiftL, true, L"Control+Shift"}}},
        {"either Shift",
         {{kShiftR, true, L"Shift"},
          {kShiftL, true, L"Shift"},
          {kShiftR, false, L"Shift"},
          {kA, true, L"Shift+a"}}},
        {"a key the Mac keyboard lacks is ignored",
         {{kControlL, true, L"Control"}, {kPrintScreen, true, L"Control"}}},
    };
    for (const auto& c : cases) {
        CaptureField capture;
        for (const Step& step : c.steps) {
            capture.Key(step.keycode, step.press);
            EXPECT_EQ(capture.field.text(), step.text) << c.what << ", after keycode " << step.keycode;
        }
    }
}

TEST(CaptureField, OnlyASelectableFieldTakesTheFocusAndOnlyAFocusedOneCaptures) {
    HotkeyTextView field;
    field.setText(L"Control+F2");
    field.setSelectable(false);
    EXPECT_FALSE(field.becomeFirstResponder());
    field.keyDown(kFlagControl, 0);
    EXPECT_EQ(field.text(), L"Control+F2");

    field.setSelectable(true);
    ASSERT_TRUE(field.becomeFirstResponder());
    field.keyDown(kFlagShift, 122);
    EXPECT_EQ(field.text(), L"Shift+F1");
    field.resignFirstResponder();
    field.keyDown(0, 0);
    EXPECT_EQ(field.text(), L"Shift+F1");
}

TEST(CaptureField, ReportsEveryKeyCodePressed) {
    HotkeyTextView field;
    std::vector<std::uint16_t> reported;
    field.setKeyReport([&](std::uint16_t code) { reported.push_back(code); });
    field.becomeFirstResponder();
    field.keyDown(kFlagCommand, 9);
    field.keyDown(0, 122);
    EXPECT_EQ(reported, (std::vector<std::uint16_t>{9, 122}));
}

TEST(CaptureField, FunctionFlagStaysOnlyWhenTheFunctionKeyWasHeld) {
    HotkeyTextView field;
    field.becomeFirstResponder();
    // The function flag of an arrow key alone names no modifier; with the function key held it stays.
    field.keyDown(kFlagFunction | kFlagControl, 126);
    EXPECT_EQ(field.text(), L"Control+Up");
    field.becomeFirstResponder();
    field.flagsChanged(kFlagFunction);
    field.keyDown(kFlagFunction, 126);
    EXPECT_EQ(field.text(), L"Up");
}

TEST(MacKeyNames, NamesByMacKeyCodeAndEmptyElsewhere) {
    const struct {
        std::uint16_t code;
        const wchar_t* name;
    } cases[] = {{0, L"a"},        {10, L"empty"},   {36, L"Return"}, {52, L"empty"},   {63, L"Functioin"},
                 {82, L"Keypad0"}, {89, L"Keypad7"}, {90, L"F20"},    {91, L"Keypad8"}, {122, L"F1"},
                 {126, L"Up"},     {127, L"empty"},  {128, L"empty"}, {255, L"empty"}};
    for (const auto& c : cases) EXPECT_EQ(macKeyName(c.code), c.name) << c.code;
}

TEST(MacKeyEvent, EveryKeyOfThePcKeyboardLandsOnTheMacKeyOfTheSameName) {
    const struct {
        unsigned evdev;
        const wchar_t* name;
    } cases[] = {{1, L"Escape"},     {2, L"1"},         {11, L"0"},
                 {12, L"Minus"},     {13, L"Equal"},    {14, L"Delete"},
                 {15, L"Tab"},       {16, L"q"},        {26, L"BracketL"},
                 {27, L"BracketR"},  {28, L"Return"},   {39, L"Semicolon"},
                 {40, L"Quote"},     {41, L"Grave"},    {43, L"Backslash"},
                 {51, L"Comma"},     {52, L"Period"},   {53, L"Slash"},
                 {57, L"Space"},     {58, L"CapsLock"}, {68, L"F10"},
                 {87, L"F11"},       {88, L"F12"},      {96, L"KeypadEnter"},
                 {102, L"Home"},     {104, L"PageUp"},  {107, L"End"},
                 {109, L"PageDown"}, {110, L"Help"},    {111, L"ForwardDelete"},
                 {105, L"Left"},     {106, L"Right"},   {108, L"Down"},
                 {113, L"Mute"},     {183, L"F13"},     {190, L"F20"},
                 {71, L"Keypad7"},   {82, L"Keypad0"},  {83, L"KeyPadDecimal"}};
    for (const auto& c : cases) {
        const auto code = macKeyCodeOfEvdev(c.evdev);
        ASSERT_TRUE(code) << c.evdev;
        EXPECT_EQ(macKeyName(*code), c.name) << c.evdev;
    }
    EXPECT_FALSE(macKeyCodeOfEvdev(99));  // Print Screen
    EXPECT_FALSE(macKeyCodeOfEvdev(300));
}

}  // namespace
