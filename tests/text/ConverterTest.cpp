// The converters of every layout against a recorder of their taps: the ASCII and Latin-1 rows, the dead
// keys typed for themselves, Hangul with the automatic language switch, and the choice of converter.
#include <gtest/gtest.h>

#include <string>

#include "lib/text/code_EU_mac.h"
#include "lib/text/code_france.h"
#include "lib/text/code_german.h"
#include "lib/text/code_korea.h"
#include "tests/text/TapRecorder.h"

namespace {

using tw::text::TextKeyStroke;
using tw::text::TextSettings;

constexpr std::uint16_t kShift = 4, kAltGr = 3, kOption = 1, kGui = 8;
constexpr Tap kLang1{0, 0x90};
constexpr Tap kSpace{0, 0x2C};

// A tap written as in the layout tables: "S" for Shift, "A" for AltGr, then the usage in hex.
Tap tap(std::string_view text) {
    std::uint16_t modifiers = 0;
    if (text.front() == 'S') modifiers = kShift, text.remove_prefix(1);
    if (text.front() == 'A') modifiers = kAltGr, text.remove_prefix(1);
    return {modifiers, static_cast<std::uint8_t>(std::stoi(std::string(text), nullptr, 16))};
}

struct Converters {
    tw::sys::FakeClock clock;
    TapRecorder keys{clock};
    Code_Korea korea{0, 0, keys, clock, {0, 0x90}};
    Code_France france{0, 2, keys, clock};
    Code_German german{0, 3, keys, clock};
    Code_EU_MAC mac{1, 2, keys, clock};

    // Types the text and returns the taps; `typed` tells whether every character had keys.
    std::vector<Tap> type(CNation& nation, std::u16string_view text, bool* typed = nullptr) {
        bool all = true;
        for (const char16_t unit : text) all = nation.SendChar(0, unit) && all;
        if (typed) *typed = all;
        return keys.take();
    }
};

TEST(Converters, AsciiPunctuationOnEachLayout) {
    struct Row {
        char ch;
        const char *us, *french, *german;
    };
    const Row rows[] = {
        {' ', "2C", "2C", "2C"},      {'!', "S1E", "38", "S1E"},    {'"', "S34", "20", "S1F"},
        {'#', "S20", "A20", "31"},    {'$', "S21", "30", "S21"},    {'%', "S22", "S34", "S22"},
        {'&', "S24", "1E", "S23"},    {'\'', "34", "21", "S31"},    {'(', "S26", "22", "S25"},
        {')', "S27", "2D", "S26"},    {'*', "S25", "31", "S30"},    {'+', "S2E", "S2E", "30"},
        {',', "36", "10", "36"},      {'-', "2D", "23", "38"},      {'.', "37", "S36", "37"},
        {'/', "38", "S37", "S24"},    {':', "S33", "37", "S37"},    {';', "33", "36", "S36"},
        {'<', "S36", "64", "64"},     {'=', "2E", "2E", "S27"},     {'>', "S37", "S64", "S64"},
        {'?', "S38", "S10", "S2D"},   {'@', "S1F", "A27", "A14"},   {'[', "2F", "A22", "A25"},
        {'\\', "31", "A25", "A2D"},   {']', "30", "A2D", "A26"},    {'^', "S23", "A26", "35"},
        {'_', "S2D", "25", "S38"},    {'`', "35", "A24", "S2E"},    {'{', "S2F", "A21", "A24"},
        {'|', "S31", "A23", "A64"},   {'}', "S30", "A2E", "A27"},   {'~', "S35", "A1F", "A30"},
    };
    Converters c;
    for (const Row& r : rows) {
        const std::u16string text(1, static_cast<char16_t>(r.ch));
        EXPECT_EQ(c.type(c.korea, text), std::vector<Tap>{tap(r.us)}) << r.ch;
        EXPECT_EQ(c.type(c.mac, text), std::vector<Tap>{tap(r.us)}) << r.ch;
        // The dead keys of a layout are followed by a space, so that they stand alone.
        std::vector<Tap> french{tap(r.french)}, german{tap(r.german)};
        if (r.ch == '~' || r.ch == '`') french.push_back(kSpace);
        if (r.ch == '^' || r.ch == '`') german.push_back(kSpace);
        EXPECT_EQ(c.type(c.france, text), french) << r.ch;
        EXPECT_EQ(c.type(c.german, text), german) << r.ch;
    }
}

TEST(Converters, LettersDigitsAndControlCharacters) {
    Converters c;
    const std::u16string text = u"aqzwmyAQ10\t\n";
    const auto expect = [](std::initializer_list<const char*> taps) {
        std::vector<Tap> out;
        for (const char* t : taps) out.push_back(tap(t));
        return out;
    };
    EXPECT_EQ(c.type(c.korea, text), expect({"04", "14", "1D", "1A", "10", "1C", "S04", "S14", "1E", "27", "2B", "28"}));
    EXPECT_EQ(c.type(c.france, text),
              expect({"14", "04", "1A", "1D", "33", "1C", "S14", "S04", "S1E", "S27", "2B", "28"}));
    EXPECT_EQ(c.type(c.german, text), expect({"04", "14", "1C", "1A", "10", "1D", "S04", "S14", "1E", "27", "2B", "28"}));

    // Carriage return taps usage 0 and counts as typed (CR LF gives one Enter); another control character
    // taps usage 0 too but has no key; DEL has no row at all.
    for (CNation* nation : {static_cast<CNation*>(&c.korea), static_cast<CNation*>(&c.france)}) {
        bool typed = false;
        EXPECT_EQ(c.type(*nation, u"\r\n", &typed), (std::vector<Tap>{{0, 0}, {0, 0x28}}));
        EXPECT_TRUE(typed);
        EXPECT_EQ(c.type(*nation, u"\x01", &typed), (std::vector<Tap>{{0, 0}}));
        EXPECT_FALSE(typed);
        EXPECT_TRUE(c.type(*nation, u"\x7F", &typed).empty());
        EXPECT_FALSE(typed);
    }
}

TEST(Converters, Latin1RowsDeadKeysAndTheEuro) {
    Converters c;
    struct Case {
        CNation& nation;
        char16_t ch;
        std::vector<Tap> taps;  // empty: nothing typed, and the character reported
    };
    const Case cases[] = {
        {c.france, u'À', {{kAltGr, 0x24}, {kShift, 0x14}}},
        {c.france, u'ì', {{kAltGr, 0x24}, {0, 0x0C}}},
        {c.france, u'Â', {{0, 0x2F}, {kShift, 0x14}}},
        {c.france, u'Ä', {{kShift, 0x2F}, {kShift, 0x14}}},
        {c.france, u'ÿ', {{kShift, 0x2F}, {0, 0x1C}}},
        {c.france, u'õ', {{kAltGr, 0x1F}, {0, 0x12}}},
        {c.france, u'¤', {{kAltGr, 0x30}}},
        {c.france, u'£', {{kShift, 0x30}}},
        {c.france, u'ù', {{0, 0x34}}},
        {c.france, u'¨', {{kShift, 0x2F}, kSpace}},
        {c.france, u'€', {{kAltGr, 0x08}}},
        {c.france, u'î', {}},
        {c.german, u'À', {{kShift, 0x2E}, {kShift, 0x04}}},
        {c.german, u'Ý', {{0, 0x2E}, {kShift, 0x1D}}},
        {c.german, u'ê', {{0, 0x35}, {0, 0x08}}},
        {c.german, u'³', {{kAltGr, 0x20}}},
        {c.german, u'µ', {{kAltGr, 0x10}}},
        {c.german, u'Ü', {{kShift, 0x2F}}},
        {c.german, u'´', {{0, 0x2E}, kSpace}},
        {c.german, u'€', {{kAltGr, 0x08}}},
        {c.german, u'ñ', {}},
        {c.mac, u'À', {{kOption, 0x35}, {kShift, 0x04}}},
        {c.mac, u'é', {{kOption, 0x08}, {0, 0x08}}},
        {c.mac, u'ï', {{kOption, 0x18}, {0, 0x0C}}},
        {c.mac, u'°', {{kOption | kShift, 0x25}}},
        {c.mac, u'ß', {{kOption, 0x16}}},
        {c.mac, u'¨', {{kOption, 0x18}, kSpace}},
        {c.mac, u'´', {{kOption, 0x08}, kSpace}},
        {c.mac, u'€', {{kOption | kShift, 0x1F}}},
        {c.mac, u'¤', {}},
        {c.mac, u'Ā', {}},
        {c.france, u'日', {}},
    };
    for (const Case& k : cases) {
        bool typed = false;
        EXPECT_EQ(c.type(k.nation, std::u16string(1, k.ch), &typed), k.taps) << static_cast<int>(k.ch);
        EXPECT_EQ(typed, !k.taps.empty()) << static_cast<int>(k.ch);
    }
    // The Mac types ASCII on the US keys and never switches a language.
    EXPECT_EQ(c.type(c.mac, u"a~"), (std::vector<Tap>{{0, 0x04}, {kShift, 0x35}}));
}

TEST(Converters, HangulSequences) {
    struct Case {
        char32_t ch;
        const char* keys;  // 2-set key caps, "S" for Shift
    };
    const Case cases[] = {
        {U'가', "rk"},   {U'까', "Srk"}, {U'닭', "ekfr"}, {U'ㅘ', "hk"},   {U'뷁', "qnpfr"}, {U'ㄳ', "rt"},
        {U'ㅃ', "Sq"},   {U'ㅢ', "ml"},  {U'ᄀ', "r"},    {U'ᅡ', "k"},     {U'ᆨ', "r"},     {U'ᇂ', "g"},
        {U'힣', "glg"},  {U'ㅣ', "l"},   {U'日', ""},     {U'ㆍ', ""},
    };
    for (const Case& k : cases) {
        std::string keys;
        const ScanCode_ record = Code_Korea::unicode_to_scancode(k.ch);
        for (std::uint32_t i = 0; i < record.count; ++i) {
            keys += record.codes[i] == 0xE1 ? 'S' : static_cast<char>('a' + record.codes[i] - 0x04);
        }
        EXPECT_EQ(keys, k.keys) << static_cast<std::uint32_t>(k.ch);
    }
    EXPECT_EQ(Code_Korea::check_jamo(0x1100), 1);
    EXPECT_EQ(Code_Korea::check_jamo(0x1175), 2);
    EXPECT_EQ(Code_Korea::check_jamo(0x11C2), 3);
    EXPECT_EQ(Code_Korea::check_jamo(0x11C3), 0);
}

TEST(Converters, KoreanLanguageSwitch) {
    Converters c;
    const Tap r{0, 0x15}, k{0, 0x0E}, a{0, 0x04};
    struct Case {
        std::u16string text;
        std::vector<Tap> taps;
    };
    const Case cases[] = {
        // The first language-bearing character only sets the guess.
        {u"Ab가", {{kShift, 0x04}, {0, 0x05}, kLang1, r, k}},
        {u"가a가", {r, k, kLang1, a, kLang1, r, k}},
        // Digits and punctuation never switch.
        {u"가3.a", {r, k, {0, 0x20}, {0, 0x37}, kLang1, a}},
        // A character without a sequence is a space and a question mark, without a switch.
        {u"a日a", {a, kSpace, {kShift, 0x38}, a}},
    };
    for (const Case& cs : cases) {
        Code_Korea korea{0, 1, c.keys, c.clock, {0, 0x90}};
        const auto start = c.clock.now();
        EXPECT_EQ(c.type(korea, cs.text), cs.taps);
        // Each switch pauses 100 ms.
        const auto switches = std::count(cs.taps.begin(), cs.taps.end(), kLang1);
        EXPECT_EQ(c.clock.now() - start, switches * std::chrono::milliseconds(100));
    }
}

TEST(Converters, SwitchKeyAndTheKeyMapsReplacement) {
    const std::optional<TextKeyStroke> none;
    const TextKeyStroke capsLock{0, 0x39};
    EXPECT_EQ(tw::text::langSwitchStroke(0, none), (TextKeyStroke{0, 0x90}));
    EXPECT_EQ(tw::text::langSwitchStroke(1, none), (TextKeyStroke{kGui, 0x2C}));
    EXPECT_EQ(tw::text::langSwitchStroke(2, none), (TextKeyStroke{kShift, 0x2C}));
    EXPECT_EQ(tw::text::langSwitchStroke(0, capsLock), capsLock);
    EXPECT_EQ(tw::text::langSwitchStroke(1, capsLock), (TextKeyStroke{kGui, 0x2C}));
    EXPECT_EQ(tw::text::langSwitchStroke(9, none), (TextKeyStroke{0, 0x90}));

    Converters c;
    Code_Korea korea{0, 1, c.keys, c.clock, {kGui, 0x2C}};
    EXPECT_EQ(c.type(korea, u"a가"), (std::vector<Tap>{{0, 0x04}, {kGui, 0x2C}, {0, 0x15}, {0, 0x0E}}));
}

TEST(Converters, ChosenByTargetOsAndLocale) {
    struct Case {
        std::uint32_t targetOS, locale;
        const char* kind;  // empty: no converter
        std::uint32_t givenTarget;
    };
    const Case cases[] = {{0, 0, "korea", 0}, {1, 1, "korea", 1}, {0, 2, "france", 0}, {5, 3, "german", 5},
                          {1, 2, "mac", 1},   {1, 3, "mac", 1},   {0, 4, "", 0},       {1, 9, "", 0}};
    tw::sys::FakeClock clock;
    TapRecorder keys(clock);
    for (const Case& k : cases) {
        TextSettings settings;
        settings.targetOS = k.targetOS;
        settings.locale = k.locale;
        const auto nation = CNation::Create(settings, keys, clock);
        const std::string kind = !nation                                         ? ""
                                 : dynamic_cast<Code_Korea*>(nation.get())       ? "korea"
                                 : dynamic_cast<Code_France*>(nation.get())      ? "france"
                                 : dynamic_cast<Code_German*>(nation.get())      ? "german"
                                 : dynamic_cast<Code_EU_MAC*>(nation.get())      ? "mac"
                                                                                 : "?";
        EXPECT_EQ(kind, k.kind) << k.targetOS << "/" << k.locale;
        if (nation) {
            EXPECT_EQ(nation->targetOS(), k.givenTarget);
            EXPECT_EQ(nation->locale(), k.locale);
            EXPECT_EQ(nation->language(), TransLang_Unknown);
        }
    }
}

}  // namespace
