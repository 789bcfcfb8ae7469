#include "lib/text/code_german.h"

namespace {

using namespace tw::text;

constexpr std::uint16_t S = kShiftMarker;

constexpr std::uint8_t letterUsage(char letter) {
    switch (letter) {
        case 'y': return 0x1D;
        case 'z': return 0x1C;
        default: return usLetterUsage(letter);
    }
}

constexpr EuPunctuation kPunctuation[] = {
    {' ', {0, 0, 0x2C}}, {'!', {1, 0, 0x1E}}, {'"', {1, 0, 0x1F}}, {'#', {0, 0, 0x31}}, {'$', {1, 0, 0x21}},
    {'%', {1, 0, 0x22}}, {'&', {1, 0, 0x23}}, {'\'', {1, 0, 0x31}}, {'(', {1, 0, 0x25}}, {')', {1, 0, 0x26}},
    {'*', {1, 0, 0x30}}, {'+', {0, 0, 0x30}}, {',', {0, 0, 0x36}}, {'-', {0, 0, 0x38}}, {'.', {0, 0, 0x37}},
    {'/', {1, 0, 0x24}}, {':', {1, 0, 0x37}}, {';', {1, 0, 0x36}}, {'<', {0, 0, 0x64}}, {'=', {1, 0, 0x27}},
    {'>', {1, 0, 0x64}}, {'?', {1, 0, 0x2D}}, {'@', {0, 1, 0x14}}, {'[', {0, 1, 0x25}}, {'\\', {0, 1, 0x2D}},
    {']', {0, 1, 0x26}}, {'^', {0, 0, 0x35}}, {'_', {1, 0, 0x38}}, {'`', {1, 0, 0x2E}}, {'{', {0, 1, 0x24}},
    {'|', {0, 1, 0x64}}, {'}', {0, 1, 0x27}}, {'~', {0, 1, 0x30}},
};

// Base letters on QWERTZ: a 04, e 08, i 0C, o 12, u 18, y 1D.
constexpr Latin1Entry kLatin1[] = {
    // grave, Shift on the acute key
    accented(u'À', 0, {S, 0x2E}, 0x04), accented(u'È', 0, {S, 0x2E}, 0x08), accented(u'Ì', 0, {S, 0x2E}, 0x0C),
    accented(u'Ò', 0, {S, 0x2E}, 0x12), accented(u'Ù', 0, {S, 0x2E}, 0x18), accented(u'à', 0, {S, 0x2E}, 0x04),
    accented(u'è', 0, {S, 0x2E}, 0x08), accented(u'ì', 0, {S, 0x2E}, 0x0C), accented(u'ò', 0, {S, 0x2E}, 0x12),
    accented(u'ù', 0, {S, 0x2E}, 0x18),
    // acute
    accented(u'Á', 0, {0x2E}, 0x04), accented(u'É', 0, {0x2E}, 0x08), accented(u'Í', 0, {0x2E}, 0x0C),
    accented(u'Ó', 0, {0x2E}, 0x12), accented(u'Ú', 0, {0x2E}, 0x18), accented(u'Ý', 0, {0x2E}, 0x1D),
    accented(u'á', 0, {0x2E}, 0x04), accented(u'é', 0, {0x2E}, 0x08), accented(u'í', 0, {0x2E}, 0x0C),
    accented(u'ó', 0, {0x2E}, 0x12), accented(u'ú', 0, {0x2E}, 0x18), accented(u'ý', 0, {0x2E}, 0x1D),
    // circumflex
    accented(u'Â', 0, {0x35}, 0x04), accented(u'Ê', 0, {0x35}, 0x08), accented(u'Î', 0, {0x35}, 0x0C),
    accented(u'Ô', 0, {0x35}, 0x12), accented(u'Û', 0, {0x35}, 0x18), accented(u'â', 0, {0x35}, 0x04),
    accented(u'ê', 0, {0x35}, 0x08), accented(u'î', 0, {0x35}, 0x0C), accented(u'ô', 0, {0x35}, 0x12),
    accented(u'û', 0, {0x35}, 0x18),
    // single keys
    single(u'§', 0, {S, 0x20}), single(u'°', 0, {S, 0x35}), single(u'²', 1, {0x1F}), single(u'³', 1, {0x20}),
    single(u'´', 0, {0x2E}), single(u'µ', 1, {0x10}), single(u'Ä', 0, {S, 0x34}), single(u'Ö', 0, {S, 0x33}),
    single(u'Ü', 0, {S, 0x2F}), single(u'ß', 0, {0x2D}), single(u'ä', 0, {0x34}), single(u'ö', 0, {0x33}),
    single(u'ü', 0, {0x2F}),
};

// The characters whose key is a dead key on this layout.
bool isDeadKey(char16_t ch) { return ch == u'^' || ch == u'`' || ch == u'´'; }

}  // namespace

const std::array<EU_KeyMap_, kAsciiRows> tGermanASCIICode = buildEuAscii(letterUsage, false, kPunctuation);
const std::array<EU_UnicodeMap_, kLatin1Rows> tGermanUnicode = buildLatin1(kLatin1);

EU_UnicodeMap_ Code_German::unicode_to_scancode(char32_t c) {
    if (c == kEuro) return keyRow(1, {0x08});
    return latin1Row(tGermanUnicode, c);
}

bool Code_German::SendASCII(std::uint16_t device, char16_t ch) {
    return ch < kAsciiRows && SendRow(device, ch, tGermanASCIICode[ch], isDeadKey(ch));
}

bool Code_German::SendUnicode(std::uint16_t device, char16_t ch) {
    return SendRecord(device, unicode_to_scancode(ch), isDeadKey(ch));
}
