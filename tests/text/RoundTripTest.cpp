// Texts typed on virtual clients of every layout, through twctl type and through the transfer the agent's
// paste uses, read back from the clients' screens, which decode the keys with the system's keymaps,
// compose table and Korean input method: every row of the converters' tables arrives as written.
#include <gtest/gtest.h>

#include <sstream>

#include "lib/base/Utf8Text.h"
#include "lib/text/HidTransKeyPort.h"
#include "lib/text/HostTransMgr.h"
#include "tests/device/SimRig.h"
#include "tools/twctl/Twctl.h"

namespace {

using tw::sim::ClientLayout;

const BDAddr kClient{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

std::string printableAscii() {
    std::string text;
    for (char c = 0x20; c < 0x7F; ++c) text += c;
    return text;
}

std::string utf8(char32_t c) { return tw::Utf8FromWide(std::wstring(1, static_cast<wchar_t>(c))); }

// Every row of the Hangul tables: 28 syllables that together take each initial, vowel and final, the
// compatibility jamo one by one, and the conjoining jamo, which the input method shows as compatibility
// jamo. Returns the text and what the screen shows.
std::pair<std::string, std::string> hangulRows() {
    std::string text = " ", shown = " ";
    for (int i = 0; i < 28; ++i) text += utf8(0xAC00 + ((i % 19) * 21 + i % 21) * 28 + i);
    shown = text;
    for (char32_t c = 0x3131; c <= 0x3163; ++c) text += " " + utf8(c);
    const char32_t initials[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                   0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
    const char32_t finals[27] = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
                                 0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
                                 0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
    shown = text;
    for (char32_t i = 0; i < 19; ++i) text += " " + utf8(0x1100 + i), shown += " " + utf8(initials[i]);
    for (char32_t i = 0; i < 21; ++i) text += " " + utf8(0x1161 + i), shown += " " + utf8(0x314F + i);
    for (char32_t i = 0; i < 27; ++i) text += " " + utf8(0x11A8 + i), shown += " " + utf8(finals[i]);
    return {text, shown};
}

struct LayoutCase {
    ClientLayout layout;
    const char* name;
    std::uint32_t targetOS, locale;
    std::string text;   // typed
    std::string shown;  // on the screen
};

std::vector<LayoutCase> layoutCases() {
    const std::string ascii = printableAscii() + "\t\r\n";
    const std::string asciiShown = printableAscii() + "\t\n";
    const auto [hangul, hangulShown] = hangulRows();
    return {
        {ClientLayout::Us, "us", 0, 0, ascii, asciiShown},
        {ClientLayout::De, "de", 0, 3, ascii + "ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôû§°²³´µÄÖÜßäöü€",
         asciiShown + "ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôû§°²³´µÄÖÜßäöü€"},
        {ClientLayout::Fr, "fr", 0, 2, ascii + "ÀÈÌÒÙìòÂÊÎÔÛâêôûÃÑÕãñõÄËÏÖÜäëïöüÿ£¤§¨°²µàçèéù€",
         asciiShown + "ÀÈÌÒÙìòÂÊÎÔÛâêôûÃÑÕãñõÄËÏÖÜäëïöüÿ£¤§¨°²µàçèéù€"},
        {ClientLayout::Mac, "mac", 1, 2, ascii + "ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÖÜäëïöüÿ£§¨°´µßç€",
         asciiShown + "ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÖÜäëïöüÿ£§¨°´µßç€"},
        // The client keeps its input method's language, and the next transfer takes it to be in the right
        // one: the text ends in English, as the next begins.
        {ClientLayout::Ko, "ko", 0, 1, ascii + hangul + " ok", asciiShown + hangulShown + " ok"},
    };
}

class RoundTrip : public ::testing::Test {
protected:
    RoundTrip() : dongle(rig.add(tw::sim::InterfaceVersion::V21)) {
        rig.clock.advance(std::chrono::seconds(1));
        client = &dongle.module().addClient(kClient, "0000", true);
        EXPECT_TRUE(dongle.module().clientConnects(kClient));
        rig.clock.advance(std::chrono::seconds(1));
    }

    int twctl(std::vector<std::string> args, std::string* err = nullptr, const std::string& input = "") {
        std::ostringstream out, errors;
        std::istringstream in(input);
        const int code = tw::twctl::runTwctl(args, rig.devices, rig.trans, out, errors, in);
        if (err) *err = errors.str();
        return code;
    }

    // A PASTE setting saved on the dongle; the client stays connected.
    void setPaste(const std::string& key, const std::string& value) {
        ASSERT_EQ(twctl({"config", "set", "PASTE", key, value}), 0);
        EXPECT_TRUE(dongle.module().connectedClient());
    }

    // The agent's road: the transfer on the device operations of the process.
    void paste(const std::string& text, std::uint32_t targetOS, std::uint32_t locale) {
        EXPECT_EQ(rig.trans.Device_Connect(), 0);
        tw::text::HidTransKeyPort keys(rig.trans);
        tw::text::TextSettings settings;
        settings.targetOS = targetOS;
        settings.locale = locale;
        CHostTransMgr transfer(keys, [&](std::uint16_t) { return settings; }, rig.clock);
        EXPECT_EQ(transfer.TransToDevice(0, tw::Utf16FromUtf8(text)), 0);
        rig.trans.Device_DisConnect();
    }

    SimRig rig;
    tw::sim::SimDongle& dongle;
    tw::sim::SimClient* client = nullptr;
};

TEST_F(RoundTrip, EveryRowOfEveryLayoutArrivesAsWritten) {
    for (const LayoutCase& c : layoutCases()) {
        client->setLayout(c.layout);
        std::string err;
        EXPECT_EQ(twctl({"type", "--layout", c.name, c.text}, &err), 0) << c.name << ": " << err;
        EXPECT_EQ(client->screenText(true), c.shown) << c.name << " through twctl type";
        paste(c.text, c.targetOS, c.locale);
        EXPECT_EQ(client->screenText(true), c.shown) << c.name << " through the paste";
        EXPECT_TRUE(client->pressedKeys().empty()) << c.name;
        EXPECT_EQ(client->modifiers(), 0) << c.name;
    }
}

TEST_F(RoundTrip, CharactersWithoutKeysAreNamedAndTheRestArrives) {
    struct Case {
        ClientLayout layout;
        const char* name;
        std::string text;
        std::string shown;
        std::vector<std::string> named;  // on standard error
    };
    const Case cases[] = {
        {ClientLayout::Fr, "fr", "île Ça 日\U0001F600!", "le a !", {"character 1 (U+00EE î)", "character 5 (U+00C7 Ç)",
         "character 8 (U+65E5 日)", "character 9 (U+1F600"}},
        {ClientLayout::De, "de", "año ¤", "ao ", {"character 2 (U+00F1 ñ)", "character 5 (U+00A4 ¤)"}},
        {ClientLayout::Mac, "mac", "a¤b", "ab", {"character 2 (U+00A4 ¤)"}},
        // Korean types a space and a question mark for a character without a sequence; an emoji is skipped.
        {ClientLayout::Ko, "ko", "A b 가 a 가 3 日\U0001F600 까 닭 ㅘ", "A b 가 a 가 3  ? 까 닭 ㅘ",
         {"character 13 (U+65E5 日)", "character 14 (U+1F600"}},
    };
    for (const Case& c : cases) {
        client->setLayout(c.layout);
        std::string err;
        EXPECT_EQ(twctl({"type", "--layout", c.name, c.text}, &err), 1) << c.name;
        EXPECT_EQ(client->screenText(true), c.shown) << c.name;
        for (const std::string& named : c.named) EXPECT_NE(err.find(named), std::string::npos) << c.name << ": " << err;
    }
}

TEST_F(RoundTrip, TheDonglesSettingsChooseTheLayoutAndTheSwitchKey) {
    client->setLayout(ClientLayout::De);
    setPaste("Locale", "3");
    EXPECT_EQ(twctl({"type"}, nullptr, "Grüße, ^_^\n"), 0);
    EXPECT_EQ(client->screenText(true), "Grüße, ^_^\n");

    // Korean with Shift+Space as the switch: the screen's input method does not know it, so the Hangul
    // arrives as the letters of its keys while the switch key shows as a space.
    client->setLayout(ClientLayout::Ko);
    setPaste("Locale", "1");
    setPaste("LangSwitchKey", "2");
    EXPECT_EQ(twctl({"type", "a가"}), 0);
    EXPECT_EQ(client->screenText(true), "a rk");

    std::string err;
    setPaste("Locale", "7");
    EXPECT_EQ(twctl({"type", "abc"}, &err), 1);
    EXPECT_NE(err.find("PASTE Locale 7 names no layout"), std::string::npos) << err;
    EXPECT_EQ(client->screenText(true), "");
}

TEST_F(RoundTrip, MistakesAndFailures) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {{"type", "--layout", "jp", "a"}, 2, "--layout is us, fr, de, mac or ko"},
        {{"type", "--speed", "70000", "a"}, 2, "--speed is 0 to 65535"},
        {{"type", "--speed"}, 2, "--speed wants a value"},
        {{"type", "a", "b"}, 2, "type takes one TEXT"},
        {{"type", "ok\xFF"}, 2, "the text is not UTF-8 (character 3)"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(twctl(c.args, &err), c.exitCode) << c.args[1];
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
    EXPECT_EQ(client->screenText(true), "");

    // The dongle fails a key: the typing ends there, with the code.
    dongle.faults().add(tw::sim::FaultKind::DeviceFailed, {0xEB01, 0x0000}, 0, -1);
    std::string err;
    EXPECT_EQ(twctl({"type", "hello"}, &err), 1);
    EXPECT_NE(err.find("the dongle refused a key"), std::string::npos) << err;
    dongle.faults().clear();

    dongle.module().clientDisconnects();
    EXPECT_EQ(twctl({"type", "hello"}, &err), 1);
    EXPECT_NE(err.find("no client is connected"), std::string::npos) << err;
}

}  // namespace
