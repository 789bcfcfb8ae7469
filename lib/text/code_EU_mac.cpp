#include "lib/text/code_EU_mac.h"

namespace {

using namespace tw::text;

constexpr std::uint16_t S = kShiftMarker;

// Every row takes Option on its first key; base letters a 04, e 08, i 0C, o 12, u 18, n 11, y 1C.
constexpr Latin1Entry kLatin1[] = {
    // grave, Option+`
    accented(u'À', 1, {0x35}, 0x04), accented(u'È', 1, {0x35}, 0x08), accented(u'Ì', 1, {0x35}, 0x0C),
    accented(u'Ò', 1, {0x35}, 0x12), accented(u'Ù', 1, {0x35}, 0x18), accented(u'à', 1, {0x35}, 0x04),
    accented(u'è', 1, {0x35}, 0x08), accented(u'ì', 1, {0x35}, 0x0C), accented(u'ò', 1, {0x35}, 0x12),
    accented(u'ù', 1, {0x35}, 0x18),
    // acute, Option+E
    accented(u'Á', 1, {0x08}, 0x04), accented(u'É', 1, {0x08}, 0x08), accented(u'Í', 1, {0x08}, 0x0C),
    accented(u'Ó', 1, {0x08}, 0x12), accented(u'Ú', 1, {0x08}, 0x18), accented(u'Ý', 1, {0x08}, 0x1C),
    accented(u'á', 1, {0x08}, 0x04), accented(u'é', 1, {0x08}, 0x08), accented(u'í', 1, {0x08}, 0x0C),
    accented(u'ó', 1, {0x08}, 0x12), accented(u'ú', 1, {0x08}, 0x18), accented(u'ý', 1, {0x08}, 0x1C),
    // circumflex, Option+I
    accented(u'Â', 1, {0x0C}, 0x04), accented(u'Ê', 1, {0x0C}, 0x08), accented(u'Î', 1, {0x0C}, 0x0C),
    accented(u'Ô', 1, {0x0C}, 0x12), accented(u'Û', 1, {0x0C}, 0x18), accented(u'â', 1, {0x0C}, 0x04),
    accented(u'ê', 1, {0x0C}, 0x08), accented(u'î', 1, {0x0C}, 0x0C), accented(u'ô', 1, {0x0C}, 0x12),
    accented(u'û', 1, {0x0C}, 0x18),
    // tilde, Option+N
    accented(u'Ã', 1, {0x11}, 0x04), accented(u'Ñ', 1, {0x11}, 0x11), accented(u'Õ', 1, {0x11}, 0x12),
    accented(u'ã', 1, {0x11}, 0x04), accented(u'ñ', 1, {0x11}, 0x11), accented(u'õ', 1, {0x11}, 0x12),
    // diaeresis, Option+U
    accented(u'Ä', 1, {0x18}, 0x04), accented(u'Ë', 1, {0x18}, 0x08), accented(u'Ö', 1, {0x18}, 0x12),
    accented(u'Ü', 1, {0x18}, 0x18), accented(u'ä', 1, {0x18}, 0x04), accented(u'ë', 1, {0x18}, 0x08),
    accented(u'ï', 1, {0x18}, 0x0C), accented(u'ö', 1, {0x18}, 0x12), accented(u'ü', 1, {0x18}, 0x18),
    accented(u'ÿ', 1, {0x18}, 0x1C),
    // single keys
    single(u'£', 1, {0x20}), single(u'§', 1, {0x23}), single(u'¨', 1, {0x18}), single(u'°', 1, {S, 0x25}),
    single(u'´', 1, {0x08}), single(u'µ', 1, {0x10}), single(u'ß', 1, {0x16}), single(u'ç', 1, {0x06}),
};

// The Option accents typed for themselves.
bool isDeadKey(char16_t ch) { return ch == u'¨' || ch == u'´'; }

}  // namespace

const std::array<EU_UnicodeMap_, kLatin1Rows> tEUMacUnicode = buildLatin1(kLatin1);

EU_UnicodeMap_ Code_EU_MAC::unicode_to_scancode(char32_t c) {
    if (c == kEuro) return keyRow(1, {S, 0x1F});
    return latin1Row(tEUMacUnicode, c);
}

bool Code_EU_MAC::SendASCII(std::uint16_t device, char16_t ch) { return SendDefaultASCII(device, ch); }

bool Code_EU_MAC::SendUnicode(std::uint16_t device, char16_t ch) {
    return SendRecord(device, unicode_to_scancode(ch), isDeadKey(ch));
}
