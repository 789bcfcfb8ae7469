#include "mac/core/MacKeyNames.h"

#include <array>

namespace tw::mac {
namespace {

constexpr std::wstring_view kEmpty = L"empty";

struct Named {
    std::uint16_t code;
    std::wstring_view name;
};

// "Functioin" is how stored hotkeys spell the function key; it stays so they keep matching.
constexpr Named kNamed[] = {
    {0, L"a"},
    {1, L"s"},
    {2, L"d"},
    {3, L"f"},
    {4, L"h"},
    {5, L"g"},
    {6, L"z"},
    {7, L"x"},
    {8, L"c"},
    {9, L"v"},
    {11, L"b"},
    {12, L"q"},
    {13, L"w"},
    {14, L"e"},
    {15, L"r"},
    {16, L"y"},
    {17, L"t"},
    {18, L"1"},
    {19, L"2"},
    {20, L"3"},
    {21, L"4"},
    {22, L"6"},
    {23, L"5"},
    {24, L"Equal"},
    {25, L"9"},
    {26, L"7"},
    {27, L"Minus"},
    {28, L"8"},
    {29, L"0"},
    {30, L"BracketR"},
    {31, L"o"},
    {32, L"u"},
    {33, L"BracketL"},
    {34, L"i"},
    {35, L"p"},
    {36, L"Return"},
    {37, L"l"},
    {38, L"j"},
    {39, L"Quote"},
    {40, L"k"},
    {41, L"Semicolon"},
    {42, L"Backslash"},
    {43, L"Comma"},
    {44, L"Slash"},
    {45, L"n"},
    {46, L"m"},
    {47, L"Period"},
    {48, L"Tab"},
    {49, L"Space"},
    {50, L"Grave"},
    {51, L"Delete"},
    {53, L"Escape"},
    {55, L"Win"},
    {56, L"Shift"},
    {57, L"CapsLock"},
    {58, L"Alt"},
    {59, L"Control"},
    {60, L"RightShift"},
    {61, L"RightOption"},
    {62, L"RightControl"},
    {63, L"Functioin"},
    {64, L"F17"},
    {65, L"KeyPadDecimal"},
    {67, L"KeypadMultiply"},
    {69, L"KeypadPlus"},
    {71, L"KeypadClear"},
    {72, L"VolumeUp"},
    {73, L"VolumeDown"},
    {74, L"Mute"},
    {75, L"KeypadDivide"},
    {76, L"KeypadEnter"},
    {78, L"KeypadMinus"},
    {79, L"F18"},
    {80, L"F19"},
    {81, L"KeypadEquals"},
    {82, L"Keypad0"},
    {83, L"Keypad1"},
    {84, L"Keypad2"},
    {85, L"Keypad3"},
    {86, L"Keypad4"},
    {87, L"Keypad5"},
    {88, L"Keypad6"},
    {89, L"Keypad7"},
    {90, L"F20"},
    {91, L"Keypad8"},
    {92, L"Keypad9"},
    {96, L"F5"},
    {97, L"F6"},
    {98, L"F7"},
    {99, L"F3"},
    {100, L"F8"},
    {101, L"F9"},
    {103, L"F11"},
    {105, L"F13"},
    {106, L"F16"},
    {107, L"F14"},
    {109, L"F10"},
    {111, L"F12"},
    {113, L"F15"},
    {114, L"Help"},
    {115, L"Home"},
    {116, L"PageUp"},
    {117, L"ForwardDelete"},
    {118, L"F4"},
    {119, L"End"},
    {120, L"F2"},
    {121, L"PageDown"},
    {122, L"F1"},
    {123, L"Left"},
    {124, L"Right"},
    {125, L"Down"},
    {126, L"Up"},
};

constexpr std::array<std::wstring_view, kMacKeyCodes> MakeTable() {
    std::array<std::wstring_view, kMacKeyCodes> table{};
    table.fill(kEmpty);
    for (const Named& named : kNamed) table[named.code] = named.name;
    return table;
}

constexpr std::array<std::wstring_view, kMacKeyCodes> kTable = MakeTable();

}  // namespace

std::wstring_view macKeyName(std::uint16_t keyCode) {
    return keyCode < kMacKeyCodes ? kTable[keyCode] : kEmpty;
}

}  // namespace tw::mac
