// What a virtual client's screen makes of the keys it receives, decoded with the system's keymaps,
// compose table and Korean input method: levels, AltGr, shortcuts, dead keys, lock lamps, erasing, the
// Hangul/English key, and the key words as the client receives them.
#include <gtest/gtest.h>

#include <mutex>

#include "sim/SimClient.h"
#include "sim/SimScreen.h"

namespace tw::sim {
namespace {

// HID modifier bits.
constexpr std::uint8_t kCtrl = 0x01, kShift = 0x02, kAlt = 0x04, kGui = 0x08, kRightAlt = 0x40;
constexpr std::uint8_t kCapsLamp = 0x02;

struct Key {
    std::uint8_t usage;
    std::uint8_t modifiers = 0;
};

constexpr std::uint8_t A = 0x04, E = 0x08, K = 0x0E, Q = 0x14, R = 0x15, Two = 0x1F, Enter = 0x28, Back = 0x2A,
                       Tab = 0x2B, Space = 0x2C, Grave = 0x35, Lang1 = 0x90;

TEST(SimScreen, DecodesKeysWithTheLayoutsKeymap) {
    struct Case {
        const char* why;
        ClientLayout layout;
        std::vector<Key> keys;
        std::uint8_t lamps;
        const char* text;
    };
    const Case cases[] = {
        {"levels", ClientLayout::Us, {{A}, {A, kShift}, {Two, kShift}, {Enter}, {Tab}}, 0, "aA@\n\t"},
        {"shortcuts type nothing", ClientLayout::Us, {{A, kCtrl}, {A, kAlt}, {A, kGui}, {Q, kCtrl | kAlt}}, 0, ""},
        {"Ctrl+Alt is AltGr", ClientLayout::De, {{Q, kCtrl | kAlt}, {Q, kRightAlt}, {E, kCtrl | kAlt}}, 0, "@@€"},
        {"AltGr on a key without a third level", ClientLayout::De, {{Enter, kCtrl | kAlt}, {A}}, 0, "a"},
        {"dead keys", ClientLayout::De, {{Grave}, {A}, {Grave}, {Space}, {0x2E}, {Space}, {0x2E, kShift}, {E}}, 0,
         "â^´è"},
        {"Caps Lock", ClientLayout::De, {{A}, {A, kShift}, {0x1C}}, kCapsLamp, "AaZ"},
        {"French dead tilde and grave on AltGr", ClientLayout::Fr, {{Two, kCtrl | kAlt}, {0x11}, {0x24, kCtrl | kAlt},
         {0x14, kShift}, {Two, kCtrl | kAlt}, {Space}}, 0, "ñÀ~"},
        {"erasing", ClientLayout::Us, {{A}, {0x05}, {Back}, {Back}, {Back}, {0x06}}, 0, "c"},
        {"Option on a Mac", ClientLayout::Mac, {{E, kAlt}, {E}, {Two, kAlt | kShift}, {0x18, kAlt}, {Space}, {E, kCtrl}},
         0, "é€¨"},
        {"the Korean input method", ClientLayout::Ko, {{A}, {Lang1}, {R}, {K}, {Space}, {R, kShift}, {K}, {Lang1}, {A}},
         0, "a가 까a"},
        {"what the input method still composes", ClientLayout::Ko, {{Lang1}, {R}, {K}, {R}}, 0, "각"},
        {"erasing inside a syllable", ClientLayout::Ko, {{Lang1}, {R}, {K}, {Back}}, 0, "ㄱ"},
    };
    for (const Case& c : cases) {
        SimScreen screen(c.layout);
        for (const Key& k : c.keys) screen.keyDown(k.usage, k.modifiers, c.lamps);
        EXPECT_EQ(screen.text(), c.text) << c.why;
    }
}

TEST(SimScreen, KeepsItsTextAcrossALayoutChangeAndClears) {
    SimScreen screen(ClientLayout::Us);
    screen.keyDown(0x1C, 0, 0);
    screen.setLayout(ClientLayout::De);
    screen.keyDown(0x1C, 0, 0);
    EXPECT_EQ(screen.text(), "yz");
    screen.clear();
    EXPECT_EQ(screen.text(), "");
}

TEST(SimScreen, FollowsTheKeyWordsTheClientReceives) {
    std::recursive_mutex lock;
    SimClient client(lock, {1, 2, 3, 4, 5, 6}, "", true, ClientLayout::Us);
    const std::uint16_t words[] = {
        0x2602, 0x2404, 0x2504, 0x2702,  // Shift as a modifier word
        0x24E1, 0x2405, 0x2505, 0x25E1,  // Shift as a key
        0x2406, 0x2406, 0x2506,          // a key already down is no second press
        0x2439, 0x2539, 0x2404, 0x2504,  // Caps Lock toggles the lamp the screen reads
    };
    for (const std::uint16_t w : words) client.receive(w, {});
    EXPECT_EQ(client.screenText(true), "ABcA");
    EXPECT_EQ(client.screenText(false), "");
}

}  // namespace
}  // namespace tw::sim
