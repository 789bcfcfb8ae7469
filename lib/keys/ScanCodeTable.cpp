#include "lib/keys/ScanCodeTable.h"

#include <array>
#include <bit>

namespace tw::keys {
namespace {

using enum ScanKeyType;

// Make codes 0x00-0x7F: the usual translation from set 1 to the HID keyboard page, with the Pause, Scroll
// Lock, Print Screen and Windows keys on the codes the PC reports for them, and 0 where no key has a usage.
constexpr ScanCodeRow kMakeRows[0x80] = {
    {Other, 0}, {Key, 0x29}, {Key, 0x1E}, {Key, 0x1F}, {Key, 0x20}, {Key, 0x21}, {Key, 0x22}, {Key, 0x23},
    {Key, 0x24}, {Key, 0x25}, {Key, 0x26}, {Key, 0x27}, {Key, 0x2D}, {Key, 0x2E}, {Key, 0x2A}, {Key, 0x2B},
    // 0x10
    {Key, 0x14}, {Key, 0x1A}, {Key, 0x08}, {Key, 0x15}, {Key, 0x17}, {Key, 0x1C}, {Key, 0x18}, {Key, 0x0C},
    {Key, 0x12}, {Key, 0x13}, {Key, 0x2F}, {Key, 0x30}, {Key, 0x28}, {Modifier, 0x01}, {Key, 0x04}, {Key, 0x16},
    // 0x20
    {Key, 0x07}, {Key, 0x09}, {Key, 0x0A}, {Key, 0x0B}, {Key, 0x0D}, {Key, 0x0E}, {Key, 0x0F}, {Key, 0x33},
    {Key, 0x34}, {Key, 0x35}, {Modifier, 0x02}, {Key, 0x31}, {Key, 0x1D}, {Key, 0x1B}, {Key, 0x06}, {Key, 0x19},
    // 0x30
    {Key, 0x05}, {Key, 0x11}, {Key, 0x10}, {Key, 0x36}, {Key, 0x37}, {Key, 0x38}, {Modifier, 0x20}, {Key, 0x55},
    {Modifier, 0x04}, {Key, 0x2C}, {Key, 0x39}, {Key, 0x3A}, {Key, 0x3B}, {Key, 0x3C}, {Key, 0x3D}, {Key, 0x3E},
    // 0x40
    {Key, 0x3F}, {Key, 0x40}, {Key, 0x41}, {Key, 0x42}, {Key, 0x43}, {Key, 0x48}, {Key, 0x47}, {Key, 0x5F},
    {Key, 0x60}, {Key, 0x61}, {Key, 0x56}, {Key, 0x5C}, {Key, 0x5D}, {Key, 0x5E}, {Key, 0x57}, {Key, 0x59},
    // 0x50
    {Key, 0x5A}, {Key, 0x5B}, {Key, 0x62}, {Key, 0x63}, {Key, 0x46}, {Key, 0}, {Key, 0x64}, {Key, 0x44},
    {Key, 0x45}, {Key, 0x67}, {Key, 0}, {Modifier, 0x08}, {Modifier, 0x80}, {Key, 0x65}, {Key, 0}, {Key, 0},
    // 0x60
    {Key, 0}, {Key, 0}, {Key, 0}, {Key, 0}, {Key, 0x68}, {Key, 0x69}, {Key, 0x6A}, {Key, 0x6B},
    {Key, 0x6C}, {Key, 0x6D}, {Key, 0x6E}, {Key, 0x6F}, {Key, 0x70}, {Key, 0x71}, {Key, 0x72}, {Key, 0},
    // 0x70
    {Key, 0x88}, {Key, 0}, {Key, 0}, {Key, 0x87}, {Key, 0}, {Key, 0}, {Key, 0x94}, {Key, 0x93},
    {Key, 0x92}, {Key, 0x8A}, {Key, 0}, {Key, 0x8B}, {Key, 0}, {Key, 0x89}, {Key, 0x85}, {Key, 0},
};

// Break codes carry the make code's usage as "other" rows, but for the few codes that some keyboards
// send as keys of their own (Hangul, Hanja) and those that stand for nothing.
constexpr std::array<ScanCodeRow, 0x100> buildTable() {
    std::array<ScanCodeRow, 0x100> rows{};
    for (unsigned code = 0; code < 0x80; ++code) rows[code] = kMakeRows[code];
    for (unsigned code = 0x80; code < 0x100; ++code) {
        const ScanCodeRow& make = kMakeRows[code - 0x80];
        rows[code] = {Other, make.type == Modifier ? std::uint8_t{0} : make.value};
    }
    for (const unsigned code : {0xD4u, 0xEFu, 0xF4u, 0xF5u, 0xFAu, 0xFCu, 0xFFu}) rows[code].value = 0;
    for (unsigned code = 0xDA; code <= 0xE3; ++code) rows[code].value = 0;
    rows[0xC5].value = 0x53;
    rows[0xF6].value = 0x73;
    rows[0xF1] = {Key, 0x91};
    rows[0xF2] = {Key, 0x90};
    return rows;
}

constexpr std::array<ScanCodeRow, 0x100> kRows = buildTable();

}  // namespace

const ScanCodeRow& scanCodeRow(std::uint8_t scanCode) { return kRows[scanCode]; }

std::uint8_t usageOfScanCode(std::uint8_t scanCode) {
    const ScanCodeRow& row = kRows[scanCode];
    if (row.type != Modifier) return row.value;
    return static_cast<std::uint8_t>(0xE0 + std::countr_zero(row.value));
}

}  // namespace tw::keys
