#include "lib/text/code_france.h"

namespace {

using namespace tw::text;

constexpr std::uint16_t S = kShiftMarker;

constexpr std::uint8_t letterUsage(char letter) {
    switch (letter) {
        case 'a': return 0x14;
        case 'q': return 0x04;
        case 'z': return 0x1A;
        case 'w': return 0x1D;
        case 'm': return 0x33;
        default: return usLetterUsage(letter);
    }
}

constexpr EuPunctuation kPunctuation[] = {
    {' ', {0, 0, 0x2C}}, {'!', {0, 0, 0x38}}, {'"', {0, 0, 0x20}}, {'#', {0, 1, 0x20}}, {'$', {0, 0, 0x30}},
    {'%', {1, 0, 0x34}}, {'&', {0, 0, 0x1E}}, {'\'', {0, 0, 0x21}}, {'(', {0, 0, 0x22}}, {')', {0, 0, 0x2D}},
    {'*', {0, 0, 0x31}}, {'+', {1, 0, 0x2E}}, {',', {0, 0, 0x10}}, {'-', {0, 0, 0x23}}, {'.', {1, 0, 0x36}},
    {'/', {1, 0, 0x37}}, {':', {0, 0, 0x37}}, {';', {0, 0, 0x36}}, {'<', {0, 0, 0x64}}, {'=', {0, 0, 0x2E}},
    {'>', {1, 0, 0x64}}, {'?', {1, 0, 0x10}}, {'@', {0, 1, 0x27}}, {'[', {0, 1, 0x22}}, {'\\', {0, 1, 0x25}},
    {']', {0, 1, 0x2D}}, {'^', {0, 1, 0x26}}, {'_', {0, 0, 0x25}}, {'`', {0, 1, 0x24}}, {'{', {0, 1, 0x21}},
    {'|', {0, 1, 0x23}}, {'}', {0, 1, 0x2E}}, {'~', {0, 1, 0x1F}},
};

// Base letters on AZERTY: a 14, e 08, i 0C, o 12, u 18, n 11, y 1C.
constexpr Latin1Entry kLatin1[] = {
    // grave, AltGr+7
    accented(u'À', 1, {0x24}, 0x14), accented(u'È', 1, {0x24}, 0x08), accented(u'Ì', 1, {0x24}, 0x0C),
    accented(u'Ò', 1, {0x24}, 0x12), accented(u'Ù', 1, {0x24}, 0x18), accented(u'ì', 1, {0x24}, 0x0C),
    accented(u'ò', 1, {0x24}, 0x12),
    // circumflex: î has no row
    accented(u'Â', 0, {0x2F}, 0x14), accented(u'Ê', 0, {0x2F}, 0x08), accented(u'Î', 0, {0x2F}, 0x0C),
    accented(u'Ô', 0, {0x2F}, 0x12), accented(u'Û', 0, {0x2F}, 0x18), accented(u'â', 0, {0x2F}, 0x14),
    accented(u'ê', 0, {0x2F}, 0x08), accented(u'ô', 0, {0x2F}, 0x12), accented(u'û', 0, {0x2F}, 0x18),
    // tilde, AltGr+2
    accented(u'Ã', 1, {0x1F}, 0x14), accented(u'Ñ', 1, {0x1F}, 0x11), accented(u'Õ', 1, {0x1F}, 0x12),
    accented(u'ã', 1, {0x1F}, 0x14), accented(u'ñ', 1, {0x1F}, 0x11), accented(u'õ', 1, {0x1F}, 0x12),
    // diaeresis, Shift on the circumflex key
    accented(u'Ä', 0, {S, 0x2F}, 0x14), accented(u'Ë', 0, {S, 0x2F}, 0x08), accented(u'Ï', 0, {S, 0x2F}, 0x0C),
    accented(u'Ö', 0, {S, 0x2F}, 0x12), accented(u'Ü', 0, {S, 0x2F}, 0x18), accented(u'ä', 0, {S, 0x2F}, 0x14),
    accented(u'ë', 0, {S, 0x2F}, 0x08), accented(u'ï', 0, {S, 0x2F}, 0x0C), accented(u'ö', 0, {S, 0x2F}, 0x12),
    accented(u'ü', 0, {S, 0x2F}, 0x18), accented(u'ÿ', 0, {S, 0x2F}, 0x1C),
    // single keys
    single(u'£', 0, {S, 0x30}), single(u'¤', 1, {0x30}), single(u'§', 0, {S, 0x38}), single(u'¨', 0, {S, 0x2F}),
    single(u'°', 0, {S, 0x2D}), single(u'²', 0, {0x35}), single(u'µ', 0, {S, 0x31}), single(u'à', 0, {0x27}),
    single(u'ç', 0, {0x26}), single(u'è', 0, {0x24}), single(u'é', 0, {0x1F}), single(u'ù', 0, {0x34}),
};

// The characters whose key is a dead key on this layout.
bool isDeadKey(char16_t ch) { return ch == u'~' || ch == u'`' || ch == u'¨'; }

}  // namespace

const std::array<EU_KeyMap_, kAsciiRows> tFranceASCIICode = buildEuAscii(letterUsage, true, kPunctuation);
const std::array<EU_UnicodeMap_, kLatin1Rows> tFranceUnicode = buildLatin1(kLatin1);

EU_UnicodeMap_ Code_France::unicode_to_scancode(char32_t c) {
    if (c == kEuro) return keyRow(1, {0x08});
    return latin1Row(tFranceUnicode, c);
}

bool Code_France::SendASCII(std::uint16_t device, char16_t ch) {
    return ch < kAsciiRows && SendRow(device, ch, tFranceASCIICode[ch], isDeadKey(ch));
}

bool Code_France::SendUnicode(std::uint16_t device, char16_t ch) {
    return SendRecord(device, unicode_to_scancode(ch), isDeadKey(ch));
}
