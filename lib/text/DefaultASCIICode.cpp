#include "lib/text/DefaultASCIICode.h"

namespace {

using tw::text::kAsciiRows;

struct Punctuation {
    char ch;
    ASCIICode_ row;
};

constexpr std::uint8_t S = 1;  // with Shift

constexpr Punctuation kPunctuation[] = {
    {' ', {0, 0x2C}}, {'!', {S, 0x1E}}, {'"', {S, 0x34}}, {'#', {S, 0x20}}, {'$', {S, 0x21}},
    {'%', {S, 0x22}}, {'&', {S, 0x24}}, {'\'', {0, 0x34}}, {'(', {S, 0x26}}, {')', {S, 0x27}},
    {'*', {S, 0x25}}, {'+', {S, 0x2E}}, {',', {0, 0x36}}, {'-', {0, 0x2D}}, {'.', {0, 0x37}},
    {'/', {0, 0x38}}, {':', {S, 0x33}}, {';', {0, 0x33}}, {'<', {S, 0x36}}, {'=', {0, 0x2E}},
    {'>', {S, 0x37}}, {'?', {S, 0x38}}, {'@', {S, 0x1F}}, {'[', {0, 0x2F}}, {'\\', {0, 0x31}},
    {']', {0, 0x30}}, {'^', {S, 0x23}}, {'_', {S, 0x2D}}, {'`', {0, 0x35}}, {'{', {S, 0x2F}},
    {'|', {S, 0x31}}, {'}', {S, 0x30}}, {'~', {S, 0x35}},
};

constexpr std::array<ASCIICode_, kAsciiRows> build() {
    std::array<ASCIICode_, kAsciiRows> rows{};
    for (char c = 0; c < 0x20; ++c) rows[c] = {0, tw::text::controlUsage(c)};
    for (char c = 'a'; c <= 'z'; ++c) {
        rows[c] = {0, tw::text::usLetterUsage(c)};
        rows[c - 'a' + 'A'] = {S, tw::text::usLetterUsage(c)};
    }
    for (char c = '0'; c <= '9'; ++c) rows[c] = {0, tw::text::digitUsage(c)};
    for (const Punctuation& p : kPunctuation) rows[p.ch] = p.row;
    return rows;
}

}  // namespace

const std::array<ASCIICode_, kAsciiRows> tDefaultASCIICode = build();
