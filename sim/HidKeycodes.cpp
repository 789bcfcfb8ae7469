#include "sim/HidKeycodes.h"

#include <array>

namespace tw::sim {

namespace {

// Usages 0x04-0x67 in order, then the keys beyond them that keyboards of the client layouts have.
constexpr std::uint16_t kMainBlock[] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25,      // 0x04 a .. 0x13 p
    16, 19, 31, 20, 22, 47, 17, 45, 21, 44,                              // 0x14 q .. 0x1D z
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11,                                      // 0x1E 1 .. 0x27 0
    28, 1, 14, 15, 57, 12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,   // 0x28 Enter .. 0x38 /
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,                  // 0x39 Caps Lock, F1 .. F12
    99, 70, 119, 110, 102, 104, 111, 107, 109, 106, 105, 108, 103,       // 0x46 Print Screen .. 0x52 Up
    69, 98, 55, 74, 78, 96, 79, 80, 81, 75, 76, 77, 71, 72, 73, 82, 83,  // 0x53 Num Lock .. 0x63 keypad .
    86, 127, 116, 117,                                                   // 0x64 ISO key .. 0x67 keypad =
};

std::array<std::uint16_t, 256> buildTable() {
    std::array<std::uint16_t, 256> table{};
    for (std::size_t i = 0; i < std::size(kMainBlock); ++i) table[0x04 + i] = kMainBlock[i];
    table[0x90] = 122;  // LANG1, Hangul/English
    table[0x91] = 123;  // LANG2, Hanja
    const std::uint16_t modifiers[8] = {29, 42, 56, 125, 97, 54, 100, 126};  // 0xE0 left Ctrl .. 0xE7 right GUI
    for (std::size_t i = 0; i < 8; ++i) table[0xE0 + i] = modifiers[i];
    return table;
}

const std::array<std::uint16_t, 256> kTable = buildTable();

}  // namespace

unsigned inputCodeOfUsage(std::uint8_t usage) { return kTable[usage]; }

}  // namespace tw::sim
