#include "mac/core/MacKeyEvent.h"

#include <array>

namespace tw::mac {
namespace {

// X numbers keys as the kernel's input codes plus 8.
constexpr unsigned kXKeycodeOffset = 8;

struct EvdevToMac {
    std::uint16_t evdev;
    std::uint16_t mac;
};

// By position: the Mac code of the key at the same place on an ANSI keyboard. Insert sits where the Mac
// keyboard has Help, Num Lock where it has the keypad's Clear.
constexpr EvdevToMac kKeys[] = {
    {1, 53},    {2, 18},    {3, 19},    {4, 20},    {5, 21},    {6, 23},    {7, 22},    {8, 26},
    {9, 28},    {10, 25},   {11, 29},   {12, 27},   {13, 24},   {14, 51},   {15, 48},   {16, 12},
    {17, 13},   {18, 14},   {19, 15},   {20, 17},   {21, 16},   {22, 32},   {23, 34},   {24, 31},
    {25, 35},   {26, 33},   {27, 30},   {28, 36},   {29, 59},   {30, 0},    {31, 1},    {32, 2},
    {33, 3},    {34, 5},    {35, 4},    {36, 38},   {37, 40},   {38, 37},   {39, 41},   {40, 39},
    {41, 50},   {42, 56},   {43, 42},   {44, 6},    {45, 7},    {46, 8},    {47, 9},    {48, 11},
    {49, 45},   {50, 46},   {51, 43},   {52, 47},   {53, 44},   {54, 60},   {55, 67},   {56, 58},
    {57, 49},   {58, 57},   {59, 122},  {60, 120},  {61, 99},   {62, 118},  {63, 96},   {64, 97},
    {65, 98},   {66, 100},  {67, 101},  {68, 109},  {69, 71},   {71, 89},   {72, 91},   {73, 92},
    {74, 78},   {75, 86},   {76, 87},   {77, 88},   {78, 69},   {79, 83},   {80, 84},   {81, 85},
    {82, 82},   {83, 65},   {86, 10},   {87, 103},  {88, 111},  {96, 76},   {97, 62},   {98, 75},
    {100, 61},  {102, 115}, {103, 126}, {104, 116}, {105, 123}, {106, 124}, {107, 119}, {108, 125},
    {109, 121}, {110, 114}, {111, 117}, {113, 74},  {114, 73},  {115, 72},  {117, 81},  {125, 55},
    {126, 54},  {138, 114}, {183, 105}, {184, 107}, {185, 113}, {186, 106}, {187, 64},  {188, 79},
    {189, 80},  {190, 90},
};

constexpr unsigned kEvdevCodes = 256;
constexpr std::uint16_t kNone = 0xFFFF;

constexpr std::array<std::uint16_t, kEvdevCodes> MakeTable() {
    std::array<std::uint16_t, kEvdevCodes> table{};
    table.fill(kNone);
    for (const EvdevToMac& key : kKeys) table[key.evdev] = key.mac;
    return table;
}

constexpr std::array<std::uint16_t, kEvdevCodes> kTable = MakeTable();

// The modifier keys by Mac code, each with its bit in the held set and its flag.
struct ModifierKey {
    std::uint16_t mac;
    std::uint32_t flag;
};
constexpr ModifierKey kModifiers[] = {
    {56, kFlagShift},  {60, kFlagShift},  {59, kFlagControl}, {62, kFlagControl},
    {58, kFlagOption}, {61, kFlagOption}, {55, kFlagCommand}, {54, kFlagCommand},
};

bool IsFunctionKey(std::uint16_t mac) {
    switch (mac) {
        case 64:
        case 79:
        case 80:
        case 90:
        case 96:
        case 97:
        case 98:
        case 99:
        case 100:
        case 101:
        case 103:
        case 105:
        case 106:
        case 107:
        case 109:
        case 111:
        case 113:
        case 114:
        case 115:
        case 116:
        case 117:
        case 118:
        case 119:
        case 120:
        case 121:
        case 122:
        case 123:
        case 124:
        case 125:
        case 126:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::uint16_t> macKeyCodeOfEvdev(unsigned evdevCode) {
    if (evdevCode >= kEvdevCodes || kTable[evdevCode] == kNone) return std::nullopt;
    return kTable[evdevCode];
}

std::uint32_t MacKeyEventTranslator::flags() const {
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < std::size(kModifiers); ++i) {
        if (m_held & (1u << i)) flags |= kModifiers[i].flag;
    }
    return flags;
}

std::optional<MacKeyEvent> MacKeyEventTranslator::translate(unsigned xKeycode, bool press) {
    if (xKeycode < kXKeycodeOffset) return std::nullopt;
    const auto mac = macKeyCodeOfEvdev(xKeycode - kXKeycodeOffset);
    if (!mac) return std::nullopt;
    for (std::size_t i = 0; i < std::size(kModifiers); ++i) {
        if (kModifiers[i].mac != *mac) continue;
        if (press) {
            m_held |= 1u << i;
        } else {
            m_held &= ~(1u << i);
        }
        return MacKeyEvent{MacKeyEvent::Type::FlagsChanged, flags(), 0};
    }
    // Caps Lock changes only a flag the capture field does not look at.
    if (*mac == 57) return MacKeyEvent{MacKeyEvent::Type::FlagsChanged, flags(), 0};
    const std::uint32_t function = IsFunctionKey(*mac) ? kFlagFunction : 0;
    return MacKeyEvent{press ? MacKeyEvent::Type::KeyDown : MacKeyEvent::Type::KeyUp, flags() | function,
                       *mac};
}

}  // namespace tw::mac
