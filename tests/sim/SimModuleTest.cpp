// The Bluetooth module and its clients, reached with the 2.x module commands through the HID port.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "sim/SimControl.h"
#include "tests/sim/HidDriver.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
using test::HidDriver;

const BdAddr kPhone{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const BdAddr kTablet{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

class SimModuleHid : public ::testing::Test {
protected:
    SimModuleHid() : d(bus.addDongle()), hid(bus) { clock.advance(1s); }

    // One BCMTxCommand of up to 12 words, polled to the end; true when done.
    bool words(std::initializer_list<std::uint16_t> w) {
        std::vector<std::uint16_t> request{0xEB01, 0x0000, 0, static_cast<std::uint16_t>(w.size())};
        request.insert(request.end(), w.begin(), w.end());
        return done(request);
    }
    bool done(const std::vector<std::uint16_t>& request) {
        for (int polls = 0; polls < 50; ++polls) {
            std::vector<std::uint8_t> block(request.size() > 8 ? 32 : 16, 0);
            for (std::size_t i = 0; i < request.size(); ++i) {
                block[2 * i] = request[i] & 0xFF;
                block[2 * i + 1] = request[i] >> 8;
            }
            hid.sendBlock(block);
            last = hid.read();
            if (last.word(3) == 0xFFFF) return false;
            if (last.word(2) != 0) return true;
        }
        return false;
    }
    // The connect and remove commands: address register words, then 0xD001 or 0xD002.
    bool withAddress(const BdAddr& a, std::uint16_t action) {
        std::vector<std::uint16_t> request{0xEB01, 0x8000, 0, 7};
        for (std::uint16_t i = 0; i < 6; ++i) request.push_back(static_cast<std::uint16_t>(0x4000 + i * 0x100 + a[i]));
        request.push_back(action);
        return done(request);
    }
    bool single(std::uint16_t word) { return done({0xEB01, 0x8000, 0, 1, word}); }
    BdAddr answered() const {
        BdAddr a;
        std::copy(last.block.begin() + 18, last.block.begin() + 24, a.begin());
        return a;
    }
    std::uint16_t status() const { return d.module().statusWord(); }
    void typePin(const std::string& pin) {
        for (char c : pin + '\n') {
            words({static_cast<std::uint16_t>(0x2400 | static_cast<std::uint8_t>(c))});
            words({static_cast<std::uint16_t>(0x2500 | static_cast<std::uint8_t>(c))});
        }
    }

    sys::FakeClock clock;
    SimBus bus{clock};
    SimDongle& d;
    HidDriver hid;
    HidDriver::Reply last;
};

TEST_F(SimModuleHid, PairsTheClientWhosePinIsTyped) {
    d.module().addClient(kTablet, "1234", false);
    d.module().addClient(kPhone, "0000", false);
    EXPECT_TRUE(words({0x23C0}));
    clock.advance(200ms);
    EXPECT_TRUE(words({0x23C1}));
    EXPECT_TRUE(d.module().pairing());
    EXPECT_EQ(status() & 3, 1);

    typePin("9999");  // nobody's PIN: still waiting
    EXPECT_TRUE(d.module().pairing());
    EXPECT_TRUE(d.module().pairedClients().empty());

    typePin("0000");
    EXPECT_FALSE(d.module().pairing());
    EXPECT_EQ(d.module().pairedClients(), std::vector<BdAddr>{kPhone});
    EXPECT_EQ(status(), 0x8083) << "connected, settling";
    clock.advance(std::chrono::milliseconds(d.options().settleMs));
    EXPECT_EQ(status(), 0x8003);
    EXPECT_EQ(d.module().statusRecord()[8], 1);
    EXPECT_TRUE(d.module().client(kPhone)->log().empty()) << "the PIN is not input for the client";

    ASSERT_TRUE(single(0xE000));
    EXPECT_EQ(answered(), kPhone);
    ASSERT_TRUE(single(0xE008));
    EXPECT_EQ(answered(), kPhone);
    EXPECT_FALSE(single(0xE009)) << "slot 1 is empty";
}

TEST_F(SimModuleHid, AClientRemovedAndAskingAgainPairsWithItsNewPin) {
    d.module().addClient(kPhone, "0000", true);
    ASSERT_TRUE(withAddress(kPhone, 0xD002));
    d.module().addClient(kPhone, "4321", false);
    EXPECT_EQ(d.module().client(kPhone)->pin(), "4321");
    ASSERT_TRUE(words({0x23C0}));
    ASSERT_TRUE(words({0x23C1}));
    typePin("0000");
    EXPECT_TRUE(d.module().pairedClients().empty()) << "the old PIN no longer pairs";
    typePin("4321");
    EXPECT_EQ(d.module().pairedClients(), std::vector<BdAddr>{kPhone});
    EXPECT_EQ(d.module().connectedClient(), kPhone);
}

TEST_F(SimModuleHid, ConnectsDisconnectsAndRemovesByAddress) {
    d.module().addClient(kPhone, "", true);
    d.module().addClient(kTablet, "", true);
    int requests = 0;
    EXPECT_TRUE(withAddress(kTablet, 0xD001));
    {
        // Paging the client takes polls.
        hid.send({0xEB01, 0x8000, 0, 1, 0xC001});
        for (requests = 1; hid.read().word(2) == 0; ++requests) hid.send({0xEB01, 0x8000, 0, 1, 0xC001});
    }
    EXPECT_EQ(requests, static_cast<int>(d.options().connectPolls) + 1);
    EXPECT_EQ(d.module().connectedClient(), kTablet);

    EXPECT_TRUE(single(0xC000));
    EXPECT_EQ(status() & 3, 2);
    EXPECT_FALSE(single(0xE000)) << "nobody connected";

    EXPECT_TRUE(single(0xC001)) << "step 2 alone reconnects the last client";
    EXPECT_EQ(d.module().connectedClient(), kTablet);
    d.module().clientDisconnects();
    EXPECT_EQ(status() & 3, 1) << "a link lost by the client leaves the module connectable";

    d.module().client(kPhone)->setPresent(false);
    EXPECT_TRUE(withAddress(kPhone, 0xD001));
    EXPECT_FALSE(single(0xC001)) << "out of range";

    EXPECT_TRUE(d.module().clientConnects(kTablet));
    EXPECT_TRUE(withAddress(kTablet, 0xD002));
    EXPECT_EQ(d.module().pairedClients(), std::vector<BdAddr>{kPhone});
    EXPECT_EQ(status() & 3, 2) << "removing the connected client ends the link";
    EXPECT_FALSE(withAddress(kTablet, 0xD001)) << "no longer paired";
}

TEST_F(SimModuleHid, KeepsEightPairingsInSlotOrder) {
    for (std::uint8_t i = 0; i < 9; ++i) d.module().addClient({i, 0, 0, 0, 0, 0}, "", true);
    const auto paired = d.module().pairedClients();
    ASSERT_EQ(paired.size(), 8u);
    EXPECT_EQ(paired.front()[0], 1) << "the oldest pairing made room";
    EXPECT_EQ(paired.back()[0], 8);
}

TEST_F(SimModuleHid, ConnectedClientReceivesInputAndLogsIt) {
    SimClient& phone = d.module().addClient(kPhone, "", true);
    ASSERT_TRUE(d.module().clientConnects(kPhone));
    EXPECT_TRUE(words({0x2602, 0x2404, 0x2405, 0x2505}));
    EXPECT_TRUE(words({0x0005, 0x1FFE}));  // +5 on X, -2 on Y
    EXPECT_TRUE(words({0x2801, 0x2901, 0x2901, 0x2900, 0x2CE9}));
    EXPECT_EQ(phone.pressedKeys(), std::set<std::uint8_t>{0x04});
    EXPECT_EQ(phone.modifiers(), 0x02);
    EXPECT_EQ(phone.pointerX(), 5);
    EXPECT_EQ(phone.pointerY(), -2);
    EXPECT_EQ(phone.buttons(), 0x01);
    EXPECT_EQ(phone.wheel(), 1);
    EXPECT_EQ(phone.consumerKeys(), std::set<std::uint8_t>{0xE9});

    const auto log = phone.log();
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log[1].word, 0x2404);
    EXPECT_EQ(log[1].meaning, "key down 0x04");
    EXPECT_EQ(log[5].meaning, "pointer y -2");
    EXPECT_EQ(log[0].time, clock.now());

    EXPECT_TRUE(words({0x2000}));
    EXPECT_TRUE(phone.pressedKeys().empty());
    EXPECT_EQ(phone.modifiers(), 0);
    EXPECT_EQ(phone.buttons(), 0);
    EXPECT_TRUE(phone.consumerKeys().empty());
}

// As a Bluetooth host does, a client lets go of everything when its link goes down, and the daemon's
// control command shows what a client holds.
TEST_F(SimModuleHid, ALostLinkReleasesWhatTheClientHeld) {
    SimClient& phone = d.module().addClient(kPhone, "", true);
    SimControl control(bus, clock);
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"the client walks away", [&] { d.module().clientDisconnects(); }},
        {"the module is held in reset", [&] { d.module().setRun(false); }},
    };
    for (const auto& [what, loseLink] : losses) {
        d.module().setRun(true);
        clock.advance(1s);
        ASSERT_TRUE(d.module().clientConnects(kPhone)) << what;
        EXPECT_TRUE(words({0x2602, 0x241D, 0x2C05}));
        std::string text;
        EXPECT_EQ(control.run({"clients"}, text), 0);
        EXPECT_NE(text.find("  holds keys 0x1d, modifiers 0x02, special 0x05\n"), std::string::npos) << text;
        loseLink();
        EXPECT_TRUE(phone.pressedKeys().empty() && phone.modifiers() == 0 && phone.consumerKeys().empty())
            << what;
        text.clear();
        EXPECT_EQ(control.run({"clients"}, text), 0);
        EXPECT_EQ(text.find("holds"), std::string::npos) << text;
    }
}

TEST_F(SimModuleHid, ClientLedWordFollowsTheLockLamps) {
    SimClient& phone = d.module().addClient(kPhone, "", true);
    EXPECT_EQ(d.module().clientLedWord(), 0) << "no client: not valid";
    ASSERT_TRUE(d.module().clientConnects(kPhone));
    EXPECT_EQ(d.module().clientLedWord(), 0x80);
    words({0x2439, 0x2539});  // Caps Lock pressed on the client
    EXPECT_EQ(d.module().clientLedWord(), 0x80 | kCapsLockLamp);
    words({0x2453, 0x2553, 0x2447, 0x2547});  // Num Lock, Scroll Lock
    EXPECT_EQ(d.module().clientLedWord(), 0x87);
    phone.setLockLamps(kNumLockLamp);  // the client's own keyboard
    EXPECT_EQ(d.module().clientLedWord(), 0x81);
    hid.send({0xEB01, 0xFFFF});
    const auto record = hid.read();
    EXPECT_EQ(record.word(5), 0x81);  // bytes 2-3 of the status record
    phone.setReportsLamps(false);
    EXPECT_EQ(d.module().clientLedWord(), 0) << "lamps never reported: not valid";
}

TEST_F(SimModuleHid, TellsEveryChangeOfWhatItKeeps) {
    int changes = 0;
    d.module().onKeptStateChange([&] { ++changes; });
    const struct {
        const char* what;
        std::function<void()> act;
        bool kept;
    } steps[] = {
        {"a client asks to be paired", [&] { d.module().addClient(kTablet, "1234", false); }, true},
        {"pairing mode", [&] {
             words({0x23C0});
             words({0x23C1});
         }, false},
        {"its PIN typed", [&] { typePin("1234"); }, true},
        {"input", [&] { words({0x0005, 0x2404, 0x2504, 0x2000}); }, false},
        {"a lock key", [&] { words({0x2439, 0x2539}); }, true},
        {"the client's own lock key", [&] { d.module().client(kTablet)->toggleLockLamps(kNumLockLamp); }, true},
        {"the same lamps again",
         [&] { d.module().client(kTablet)->setLockLamps(kNumLockLamp | kCapsLockLamp); }, false},
        {"out of range", [&] { d.module().client(kTablet)->setPresent(false); }, true},
        {"a new PIN", [&] { d.module().client(kTablet)->setPin("4321"); }, true},
        {"removed", [&] { withAddress(kTablet, 0xD002); }, true},
    };
    for (const auto& step : steps) {
        const int before = changes;
        step.act();
        EXPECT_EQ(changes > before, step.kept) << step.what;
    }
    const SimModule::KeptState expected{{{kTablet, "4321", false, kNumLockLamp | kCapsLockLamp}}, {}};
    EXPECT_EQ(d.module().keptState(), expected);
}

TEST_F(SimModuleHid, ARestoredModuleWaitsForItsPairedClients) {
    d.module().addClient({0x01}, "", true);
    ASSERT_TRUE(d.module().clientConnects({0x01}));
    int changes = 0;
    d.module().onKeptStateChange([&] { ++changes; });
    const SimModule::KeptState kept{{{kPhone, "0000", true, kCapsLockLamp}, {kTablet, "", true, 0}},
                                    {kTablet, kPhone}};
    d.module().restoreKeptState(kept);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.module().keptState(), kept);
    EXPECT_EQ(d.module().client({0x01}), nullptr) << "the clients before are gone";
    EXPECT_FALSE(d.module().connectedClient());
    EXPECT_EQ(status(), 0x8001) << "connectable";
    EXPECT_TRUE(single(0xC001)) << "the host connects slot 0";
    EXPECT_EQ(d.module().connectedClient(), kTablet);
    EXPECT_TRUE(d.module().clientConnects(kPhone));
    EXPECT_EQ(d.module().clientLedWord(), 0x80 | kCapsLockLamp);
}

TEST_F(SimModuleHid, KeepsLedWordsAndTheAddressRegister) {
    EXPECT_TRUE(words({0x3110, 0x3520}));
    EXPECT_TRUE(words({0x3823}));
    EXPECT_TRUE(words({0x4000, 0x4111, 0x4222, 0x4333, 0x4444, 0x4555}));
    EXPECT_EQ(d.module().ledConfig()[1].a, 0x10);
    EXPECT_EQ(d.module().ledConfig()[1].b, 0x20);
    EXPECT_EQ(d.module().ledControlWord(), 0x3823);
    EXPECT_EQ(d.module().addressRegister(), (BdAddr{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_FALSE(words({0x2A00})) << "a word the module does not know";
}

}  // namespace
}  // namespace tw::sim
