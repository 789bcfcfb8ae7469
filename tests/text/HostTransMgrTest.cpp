// The paced transfer on virtual time: the pause after each character, the stop probe, characters beyond
// the Basic Multilingual Plane, the report of what was not typed, and a Locale without a layout.
#include <gtest/gtest.h>

#include <atomic>

#include "lib/text/HostTransMgr.h"
#include "tests/text/TapRecorder.h"

namespace {

using namespace std::chrono_literals;
using tw::text::TextSettings;

struct Untyped {
    std::size_t position;
    char32_t ch;
    friend bool operator==(const Untyped&, const Untyped&) = default;
};

struct Transfer {
    tw::sys::FakeClock clock;
    TapRecorder keys{clock};
    TextSettings settings;
    CHostTransMgr manager{keys, [this](std::uint16_t) { return settings; }, clock};
    std::vector<Untyped> untyped;

    std::int32_t type(std::u16string_view text, std::uint16_t device = 0) {
        return manager.TransToDevice(device, text, [this](std::size_t p, char32_t c) { untyped.push_back({p, c}); });
    }
};

TEST(HostTransMgr, PausesSpeedTimesFifteenMillisecondsAfterEachCharacter) {
    for (const std::uint16_t speed : {0, 1, 4}) {
        Transfer t;
        t.settings.speed = speed;
        const auto start = t.clock.now();
        EXPECT_EQ(t.type(u"hi\r\n", 2), 0);
        EXPECT_EQ(t.keys.taps, (std::vector<Tap>{{0, 0x0B}, {0, 0x0C}, {0, 0}, {0, 0x28}}));
        EXPECT_EQ(t.keys.devices, (std::vector<std::uint16_t>{2, 2, 2, 2}));
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(t.keys.times[i] - start, i * speed * 15ms);
        EXPECT_EQ(t.clock.now() - start, 4 * speed * 15ms);
    }
}

TEST(HostTransMgr, StopsBeforeTheNextCharacterWhenTheProbeChanges) {
    Transfer t;
    std::atomic<bool> local{false};
    t.manager.SetStopProbe([&] {
        // The user switches to the PC while the third character is typed.
        if (t.keys.taps.size() == 3) local = true;
        return local.load();
    });
    EXPECT_EQ(t.type(u"abcdef"), CHostTransMgr::kStopped);
    EXPECT_EQ(t.keys.taps.size(), 3u);
    // The next transfer starts from the new side and runs to its end.
    t.keys.take();
    EXPECT_EQ(t.type(u"xy"), 0);
    EXPECT_EQ(t.keys.taps.size(), 2u);
}

TEST(HostTransMgr, ReportsWhatWasNotTypedAndSkipsSurrogatePairsAsOne) {
    Transfer t;
    t.settings.locale = 3;
    // U+1F600 is a surrogate pair; a lone surrogate goes to the converter like any other unit.
    std::u16string text = u"a\U0001F600bî_c日";
    text[5] = 0xD800;
    EXPECT_EQ(t.type(text), 0);
    EXPECT_EQ(t.untyped, (std::vector<Untyped>{{1, 0x1F600}, {4, 0xD800}, {6, 0x65E5}}));
    EXPECT_EQ(t.keys.taps,
              (std::vector<Tap>{{0, 0x04}, {0, 0x05}, {0, 0x35}, {0, 0x0C}, {0, 0x06}}));

    // On a Korean client the character without keys is a space and a question mark, and still reported.
    Transfer korean;
    EXPECT_EQ(korean.type(u"\U0001F600日"), 0);
    EXPECT_EQ(korean.keys.taps, (std::vector<Tap>{{0, 0x2C}, {4, 0x38}}));
    EXPECT_EQ(korean.untyped, (std::vector<Untyped>{{0, 0x1F600}, {1, 0x65E5}}));
}

TEST(HostTransMgr, ALocaleWithoutALayoutTypesNothing) {
    Transfer t;
    t.settings.locale = 4;
    EXPECT_EQ(t.type(u"abc"), CHostTransMgr::kErrNoLayout);
    EXPECT_TRUE(t.keys.taps.empty());
}

}  // namespace
