#include "lib/text/code_korea.h"

#include <string_view>

#include "lib/text/DefaultASCIICode.h"

namespace {

using tw::text::kShiftMarker;

// Keys written as in the 2-set layout's key caps: letters on the US key positions, "S" before a letter for
// Shift; empty for no keys.
constexpr JamoKeys_ keys(std::string_view text) {
    JamoKeys_ row;
    for (const char c : text) row.codes[row.count++] = c == 'S' ? kShiftMarker : tw::text::usLetterUsage(c);
    return row;
}

template <std::size_t N>
constexpr std::array<JamoKeys_, N> table(const std::string_view (&rows)[N]) {
    std::array<JamoKeys_, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = keys(rows[i]);
    return out;
}

// ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
constexpr std::string_view kInitial[19] = {"r", "Sr", "s", "e", "Se", "f", "a", "q", "Sq", "t",
                                           "St", "d", "w", "Sw", "c", "z", "x", "v", "g"};
// ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ
constexpr std::string_view kVowel[21] = {"k",  "o",  "i",  "So", "j", "p",  "u",  "Sp", "h",  "hk", "ho",
                                         "hl", "y",  "n",  "nj", "np", "nl", "b",  "m",  "ml", "l"};
// (none) ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ
constexpr std::string_view kFinal[28] = {"",   "r",  "Sr", "rt", "s",  "sw", "sg", "e", "f", "fr",
                                         "fa", "fq", "ft", "fx", "fv", "fg", "a",  "q", "qt", "t",
                                         "St", "d",  "w",  "c",  "z",  "x",  "v",  "g"};
// (none) ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄸ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅃ ㅄ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
constexpr std::string_view kCompatibility[31] = {"",   "r",  "Sr", "rt", "s", "sw", "sg", "e",  "Se", "f", "fr",
                                                 "fa", "fq", "ft", "fx", "fv", "fg", "a", "q",  "Sq", "qt",
                                                 "t",  "St", "d",  "w",  "Sw", "c",  "z", "x",  "v",  "g"};

void append(ScanCode_& record, const JamoKeys_& row) {
    for (std::uint8_t i = 0; i < row.count; ++i) record.codes[record.count++] = row.codes[i];
}

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;

}  // namespace

const std::array<JamoKeys_, 19> UTF8_TRANSLATION_TABLE_INIT = table(kInitial);
const std::array<JamoKeys_, 21> UTF8_TRANSLATION_TABLE_VOWEL = table(kVowel);
const std::array<JamoKeys_, 28> UTF8_TRANSLATION_TABLE_FINAL = table(kFinal);
const std::array<JamoKeys_, 31> UTF8_TRANSLATION_TABLE_ONLY = table(kCompatibility);

int Code_Korea::check_jamo(char32_t c) {
    if (c >= 0x1100 && c <= 0x1112) return 1;
    if (c >= 0x1161 && c <= 0x1175) return 2;
    if (c >= 0x11A8 && c <= 0x11C2) return 3;
    return 0;
}

ScanCode_ Code_Korea::unicode_to_scancode(char32_t c) {
    ScanCode_ record;
    if (c >= kFirstSyllable && c <= kLastSyllable) {
        const char32_t s = c - kFirstSyllable;
        append(record, UTF8_TRANSLATION_TABLE_INIT[s / 588]);
        append(record, UTF8_TRANSLATION_TABLE_VOWEL[(s / 28) % 21]);
        append(record, UTF8_TRANSLATION_TABLE_FINAL[s % 28]);
    } else if (c >= 0x3131 && c <= 0x314E) {
        append(record, UTF8_TRANSLATION_TABLE_ONLY[c - 0x3130]);
    } else if (c >= 0x314F && c <= 0x3163) {
        append(record, UTF8_TRANSLATION_TABLE_VOWEL[c - 0x314F]);
    } else {
        switch (check_jamo(c)) {
            case 1: append(record, UTF8_TRANSLATION_TABLE_INIT[c - 0x1100]); break;
            case 2: append(record, UTF8_TRANSLATION_TABLE_VOWEL[c - 0x1161]); break;
            case 3: append(record, UTF8_TRANSLATION_TABLE_FINAL[c - 0x11A7]); break;
            default: break;
        }
    }
    return record;
}

bool Code_Korea::SendASCII(std::uint16_t device, char16_t ch) {
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) CheckLanguage(device, TransLang_English);
    return SendDefaultASCII(device, ch);
}

bool Code_Korea::SendUnicode(std::uint16_t device, char16_t ch) {
    const ScanCode_ record = unicode_to_scancode(ch);
    if (record.count == 0) {
        SendASCII(device, u' ');
        SendASCII(device, u'?');
        return false;
    }
    CheckLanguage(device, TransLang_Korean);
    SendCode(device, {record.codes, record.count}, 0);
    return true;
}
