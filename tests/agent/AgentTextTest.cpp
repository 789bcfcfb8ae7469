// The agent's text transfers without a display: the clipboard paste and the chat window, typed on a
// virtual client that shows the text in its layout, on virtual time.
#include <gtest/gtest.h>

#include <regex>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/text/CClipboardPasteKey.h"
#include "agent/core/windows/CHostChatDlg.h"
#include "lib/base/Utf8Text.h"
#include "lib/settings/WindowPosition.h"
#include "platform/input/VirtualKeys.h"
#include "tests/agent/AgentRig.h"

namespace {

using namespace tw::agent;
using tw::sim::ClientLogEntry;

// The agent running with client 0 of its dongle connected (and input forwarded to it).
class AgentText : public ::testing::Test {
  protected:
    void SetUp() override {
        a.addDongle();
        a.configure(SYSTEM_Lang, 2);
        a.startRunning();
        a.connect(0);
        ASSERT_FALSE(a.session().IsLocal());
        client().clearLog();
    }
    tw::sim::SimClient& client() { return *a.sim.bus.dongle(0).module().client(AgentRig::kPhone); }
    std::string screen() { return client().screenText(false); }
    // The transfers end (the main window waits for them as it goes).
    void finish() { a.window.reset(); }
    // The times the client saw each key go down.
    std::vector<tw::sys::IClock::TimePoint> keyDowns() {
        std::vector<tw::sys::IClock::TimePoint> times;
        for (const ClientLogEntry& entry : client().log()) {
            if (entry.meaning.rfind("key down", 0) == 0) times.push_back(entry.time);
        }
        return times;
    }

    FakeHostChatView& openChat() {
        a.post(WM_COMMAND, ID_TRAY_PASTE);
        EXPECT_NE(a.views.chat, nullptr);
        return *a.views.chat;
    }
    // Writes the line into the chat's input box and presses Enter.
    bool enter(const std::u16string& line, bool shift = false) {
        a.views.chat->input = line;
        return a.views.chatEvents->OnEnterKey(shift);
    }
    bool lineDone() {
        a.window->PumpMessages();
        return !a.views.chat->balloonVisible && screen().size() > 0;
    }

    AgentRig a;
};

// ------------------------------------------------------------------------------------------------
// Clipboard paste

TEST_F(AgentText, TheClipboardIsTypedOnTheCurrentClientInItsLayout) {
    a.config.SetConfigValue(0, PASTE_Locale, 3);
    client().setLayout(tw::sim::ClientLayout::De);
    a.views.clipboard = u"Grüße, 5 € & \"Zitat\"\r\nz^y";
    a.post(UM_SEND_CLIPBOARD);
    finish();
    EXPECT_EQ(screen(), "Grüße, 5 € & \"Zitat\"\nz^y");
    EXPECT_TRUE(client().pressedKeys().empty());
    EXPECT_EQ(client().modifiers(), 0);
}

TEST_F(AgentText, AClipboardWithoutTextTypesNothing) {
    a.views.clipboard.clear();  // what an image-only clipboard reads as
    a.post(UM_SEND_CLIPBOARD);
    finish();
    EXPECT_TRUE(client().log().empty());
}

TEST_F(AgentText, SwitchingToThePcStopsALongPasteBeforeItsNextCharacter) {
    const std::u16string text(5000, u'x');
    a.views.clipboard = text;
    a.post(UM_SEND_CLIPBOARD);
    ASSERT_TRUE(a.await([&] { return screen().size() >= 5; }));
    a.session().EndAndWait(CForwardingSession::EndReason::ReturnHotkey);
    const std::size_t typedAtSwitch = screen().size();
    finish();
    EXPECT_LE(screen().size(), typedAtSwitch + 1) << "at most the character in progress follows";
    EXPECT_EQ(screen(), std::string(screen().size(), 'x')) << "what was typed stays typed";
    EXPECT_TRUE(client().pressedKeys().empty());
}

TEST_F(AgentText, SpeedAddsItsPauseAfterEveryCharacterAndZeroAddsNone) {
    std::vector<std::chrono::nanoseconds> gaps;
    for (std::uint32_t speed : {0u, 1u, 4u}) {
        a.config.SetConfigValue(0, PASTE_Speed, speed);
        client().clearLog();
        a.views.clipboard = u"abc";
        a.post(UM_SEND_CLIPBOARD);
        ASSERT_TRUE(a.await([&] { return keyDowns().size() == 3 && client().pressedKeys().empty(); }));
        // The pause after the last character moves the clock too: it must not fall into the next run.
        a.window->TextTransfer().Join();
        const auto downs = keyDowns();
        EXPECT_EQ(downs[2] - downs[1], downs[1] - downs[0]) << "speed " << speed;
        gaps.push_back(downs[1] - downs[0]);
    }
    EXPECT_GT(gaps[0], std::chrono::nanoseconds(0));
    EXPECT_EQ(gaps[1] - gaps[0], std::chrono::milliseconds(15));
    EXPECT_EQ(gaps[2] - gaps[0], std::chrono::milliseconds(60));
}

TEST_F(AgentText, CtrlVWhileForwardingPastesWhenCtrlVOnIsOne) {
    const auto key = [](bool release) {
        tw::msg::Message message;
        message.message = WM_HOOK_KEY;
        message.wParam = 'V';
        message.lParam = release ? static_cast<std::intptr_t>(tw::hook::kKeyReleased) : 0;
        return message;
    };
    const auto pasteAsked = [&] {
        tw::msg::Message message;
        return a.runtime.peek(a.window->Queue(), message, UM_SEND_CLIPBOARD, UM_SEND_CLIPBOARD, true);
    };
    struct Case {
        const char* name;
        std::uint32_t ctrlVOn;
        bool forwarding;
        std::vector<unsigned> held;
        bool pastes;
    };
    using namespace tw::input;
    const Case cases[] = {
        {"on", 1, true, {vk::Control}, true},
        {"the default, off", 2, true, {vk::Control}, false},
        {"on the PC", 1, false, {vk::Control}, false},
        {"without Ctrl", 1, true, {}, false},
        {"Ctrl+Shift", 1, true, {vk::Control, vk::Shift}, false},
    };
    for (const Case& c : cases) {
        a.config.SetConfigValue(0, SYSTEM_CtrlVOn, c.ctrlVOn);
        if (c.forwarding) a.session().RequestStart();
        if (!c.forwarding) a.session().RequestEnd(CForwardingSession::EndReason::ReturnHotkey);
        a.settle();
        for (unsigned held : c.held) a.keyboard.setKeyDown(held, true);
        CClipboardPasteKey paste(a.context, a.session(), a.hooks());
        EXPECT_EQ(paste.Take(key(false)), c.pastes) << c.name;
        EXPECT_EQ(paste.Take(key(false)), c.pastes) << c.name << ": a repeat";
        EXPECT_EQ(paste.Take(key(true)), c.pastes) << c.name << ": the release";
        EXPECT_FALSE(paste.Take(key(true))) << c.name;
        EXPECT_EQ(pasteAsked(), c.pastes) << c.name;
        EXPECT_FALSE(pasteAsked()) << c.name << ": once";
        for (unsigned held : c.held) a.keyboard.setKeyDown(held, false);
    }
}

TEST_F(AgentText, CtrlVTypesTheClipboardOnceTheUserLetsGoOfCtrl) {
    a.config.SetConfigValue(0, SYSTEM_CtrlVOn, 1);
    a.views.clipboard = u"pasted";
    a.keyboard.setKeyDown(tw::input::vk::Control, true);
    a.runtime.post(a.hookCalls().owner, WM_HOOK_KEY, 'V', 0);
    tw::msg::Message message;
    for (int i = 0; i < 10000 &&
                    !a.runtime.peek(a.window->Queue(), message, UM_SEND_CLIPBOARD, UM_SEND_CLIPBOARD, false);
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    a.keyboard.setKeyDown(tw::input::vk::Control, false);
    a.window->PumpMessages();
    finish();
    EXPECT_EQ(screen(), "pasted");
}

// ------------------------------------------------------------------------------------------------
// Chat window

TEST(ChatLog, ALineIsStampedWithTheTimeWithoutLeadingZeros) {
    std::tm time{};
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_EQ(CHostChatDlg::LogLine(time, "hi"), "[9:5:3] hi\r\n");
}

TEST_F(AgentText, TheTrayCommandOpensOneChatWindowThatALineTypesThroughWithEnter) {
    FakeHostChatView& chat = openChat();
    EXPECT_TRUE(chat.visible);
    EXPECT_EQ(chat.fontFace, "MS UI Gothic");
    EXPECT_EQ(chat.state.bitmap, IDB_CHAT_CONNECTED);
    a.post(WM_COMMAND, ID_TRAY_PASTE);
    EXPECT_EQ(a.views.chat, &chat) << "a second request shows the same window";
    EXPECT_EQ(chat.shows, 2);

    EXPECT_FALSE(enter(u"a", true)) << "Shift+Enter is the box's own line break";
    EXPECT_TRUE(enter(u"hi\nthere"));
    EXPECT_TRUE(chat.input.empty());
    EXPECT_TRUE(std::regex_match(chat.log, std::regex(R"(\[\d{1,2}:\d{1,2}:\d{1,2}\] hi\nthere\r\n)")))
        << chat.log;
    finish();
    EXPECT_EQ(screen(), "hi\nthere\n");
    std::vector<std::string> keys;
    for (const ClientLogEntry& entry : client().log()) {
        if (entry.meaning.rfind("key down", 0) == 0) keys.push_back(entry.meaning);
    }
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "key down 0x00") << "the carriage return's press of usage 0";
    EXPECT_EQ(keys.back(), "key down 0x28") << "then Enter";
}

TEST_F(AgentText, ALineOf1024UnitsIsSentAndOneOf1025IsRefused) {
    FakeHostChatView& chat = openChat();
    const std::u16string over(1025, u'o');
    EXPECT_TRUE(enter(over));
    EXPECT_TRUE(a.views.boxShown("input overflow"));
    EXPECT_EQ(chat.input, over) << "the text stays in the box";
    EXPECT_TRUE(chat.log.empty());

    // A character of two units counts twice.
    const std::u16string full = std::u16string(1022, u'k') + u"\U0001F600";
    EXPECT_TRUE(enter(full));
    EXPECT_TRUE(chat.input.empty());
    finish();
    EXPECT_EQ(screen(), std::string(1022, 'k') + "\n");
}

TEST_F(AgentText, ALineWhileOneIsStillTypedIsKeptWithAWarning) {
    FakeHostChatView& chat = openChat();
    EXPECT_TRUE(enter(std::u16string(1000, u'a')));
    EXPECT_TRUE(enter(u"next"));
    EXPECT_EQ(chat.input, u"next");
    ASSERT_FALSE(chat.balloons.empty());
    EXPECT_EQ(chat.balloons.back().control, IDC_CHAT_LOG);
    EXPECT_EQ(chat.balloons.back().text, a.lang(710));
    EXPECT_EQ(chat.balloons.back().icon, BalloonIcon::Warning);

    ASSERT_TRUE(a.await([&] { return lineDone(); }));
    EXPECT_TRUE(enter(u"next"));
    finish();
    EXPECT_EQ(screen(), std::string(1000, 'a') + "\nnext\n");
}

TEST_F(AgentText, TheWindowFollowsTheConnectionAndRefusesLinesWhileNotConnected) {
    FakeHostChatView& chat = openChat();
    a.run(1000);
    EXPECT_TRUE(chat.balloons.empty()) << "no change, no balloon";

    a.sim.bus.dongle(0).module().clientDisconnects();
    a.poll();
    a.run(1000);
    EXPECT_EQ(chat.state.text, a.lang(711));
    EXPECT_EQ(chat.state.bitmap, IDB_CHAT_NOT_CONNECTED);
    EXPECT_TRUE(chat.state.connectButton);
    ASSERT_EQ(chat.balloons.size(), 1u);
    EXPECT_EQ(chat.balloons[0].control, IDC_CHAT_STATE);
    EXPECT_EQ(chat.balloons[0].icon, BalloonIcon::Warning);

    EXPECT_TRUE(enter(u"lost"));
    EXPECT_EQ(chat.input, u"lost");
    EXPECT_EQ(chat.balloons.size(), 2u) << "the not-connected state again";

    // Connectable, then disconnected: two changes, and still not connected.
    for (std::uint32_t state : {CHookMgr::kStateConnectable, CHookMgr::kStateDisconnected}) {
        a.hooks().StoreConnState(0, state, 8);
        a.run(1000);
        EXPECT_EQ(chat.state.bitmap, IDB_CHAT_NOT_CONNECTED) << "state " << state;
    }

    a.connect(0);
    a.run(1000);
    EXPECT_EQ(chat.state.text, a.lang(str::kPresenceBalloon));
    EXPECT_FALSE(chat.state.connectButton);
    ASSERT_GE(chat.balloons.size(), 2u);
    EXPECT_EQ(chat.balloons[chat.balloons.size() - 2].icon, BalloonIcon::Information);
    EXPECT_EQ(chat.balloons.back().control, IDC_CHAT_INPUT);
    EXPECT_EQ(chat.balloons.back().text, a.lang(717));
    EXPECT_EQ(chat.balloons.back().seconds, 7);
    client().clearLog();
    EXPECT_TRUE(enter(u"lost"));
    finish();
    EXPECT_EQ(screen(), "lost\n");
}

TEST_F(AgentText, TheConnectButtonConnectsTheFirstClientWithoutTakingTheKeyboard) {
    openChat();
    a.sim.bus.dongle(0).module().clientDisconnects();
    a.poll();
    ASSERT_FALSE(a.sim.bus.dongle(0).module().connectedClient());
    a.views.chatEvents->OnConnect();
    a.runJobs();
    EXPECT_EQ(a.sim.bus.dongle(0).module().connectedClient(), AgentRig::kPhone);
    a.run(200);
    a.poll();
    EXPECT_TRUE(a.session().IsLocal());
    EXPECT_EQ(a.hookCalls().installs, 1) << "only the first connection's";
}

TEST_F(AgentText, TheContextMenuCopiesFromBothBoxesAndPastesOnlyIntoTheInput) {
    FakeHostChatView& chat = openChat();
    struct Case {
        int box;
        bool selection;
        bool copy, paste;
    };
    for (const Case& c : {Case{IDC_CHAT_INPUT, true, true, true}, Case{IDC_CHAT_INPUT, false, false, true},
                          Case{IDC_CHAT_LOG, true, true, false}, Case{IDC_CHAT_LOG, false, false, false}}) {
        a.views.chatEvents->OnContextMenu(c.box, c.selection);
        EXPECT_EQ(chat.menuBox, c.box);
        ASSERT_EQ(chat.menu.size(), 2u);
        EXPECT_EQ(chat.menu[0].text, "copy(&C)");
        EXPECT_EQ(chat.menu[0].enabled, c.copy) << c.box << " " << c.selection;
        EXPECT_EQ(chat.menu[1].text, "paste(&V)");
        EXPECT_EQ(chat.menu[1].enabled, c.paste) << c.box << " " << c.selection;
    }
    a.views.chatEvents->OnMenuCommand(IDC_CHAT_LOG, ID_CHAT_COPY);
    a.views.chatEvents->OnMenuCommand(IDC_CHAT_LOG, ID_CHAT_PASTE);
    a.views.chatEvents->OnMenuCommand(IDC_CHAT_INPUT, ID_CHAT_PASTE);
    EXPECT_EQ(chat.clipboardActions, (std::vector<std::string>{"copy 1060", "paste 1061"}));
}

TEST_F(AgentText, ClosingKeepsThePositionForTheNextOpening) {
    FakeHostChatView& first = openChat();
    first.move(240, 160);
    a.views.chatEvents->OnClose();
    EXPECT_FALSE(first.visible);
    a.window->PumpMessages();
    openChat();
    ASSERT_NE(a.views.chat, nullptr);
    EXPECT_EQ(a.views.chat->window.left, 240);
    EXPECT_EQ(a.views.chat->window.top, 160);
}

}  // namespace
