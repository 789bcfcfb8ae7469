// The texts twctl reads: key strokes and BD addresses.
#include <gtest/gtest.h>

#include "lib/base/BdAddrText.h"
#include "tools/twctl/KeyText.h"

using tw::twctl::parseKeyText;

namespace {

TEST(TwctlKeyText, ReadsNamesModifiersAndUsages) {
    struct Case {
        const char* text;
        std::uint16_t modifiers;
        std::uint8_t usage;
    };
    const Case cases[] = {
        {"a", 0, 0x04},          {"Z", 0, 0x1D},           {"1", 0, 0x1E},
        {"0", 0, 0x27},          {"Enter", 0, 0x28},       {"ctrl+shift+a", 0x06, 0x04},
        {"Alt+F4", 0x01, 0x3D},  {"Win+Left", 0x08, 0x50}, {"F12", 0, 0x45},
        {"0x28", 0, 0x28},       {"40", 0, 0x28},          {"Control+Alt+Delete", 0x03, 0x4C},
    };
    for (const Case& c : cases) {
        const auto stroke = parseKeyText(c.text);
        ASSERT_TRUE(stroke) << c.text;
        EXPECT_EQ(stroke->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(stroke->usage, c.usage) << c.text;
    }
}

TEST(TwctlKeyText, RejectsWhatNamesNoKey) {
    for (const char* text : {"", "Ctrl+", "Hyper+a", "F13", "0x100", "abc", "+", "Ctrl+Shift"}) {
        EXPECT_FALSE(parseKeyText(text)) << text;
    }
}

TEST(BdAddrText, RoundTripsLastByteFirst) {
    const BDAddr addr{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(tw::formatBdAddr(addr), "ff:ee:dd:cc:bb:aa");
    EXPECT_EQ(tw::parseBdAddr("FF:ee:dd:cc:bb:aa"), addr);
    for (const char* bad : {"ff:ee:dd:cc:bb", "ff-ee-dd-cc-bb-aa", "gg:ee:dd:cc:bb:aa", "ff:ee:dd:cc:bb:aa:"}) {
        EXPECT_FALSE(tw::parseBdAddr(bad)) << bad;
    }
}

}  // namespace
