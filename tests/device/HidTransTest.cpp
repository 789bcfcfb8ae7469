// The device operations against a virtual dongle with a connected client: the words, their order and
// spacing, the module start, and the result codes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/device/SimRig.h"

using namespace std::chrono_literals;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;
using Commands = std::vector<std::vector<std::uint16_t>>;

namespace {

const BDAddr kClient{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

class HidTrans : public ::testing::Test {
protected:
    explicit HidTrans(InterfaceVersion version = InterfaceVersion::V21) : dongle(rig.add(version)) {
        dongle.module().addClient(kClient, "1234", true);
        EXPECT_EQ(rig.trans.Device_Connect(), 0);
        EXPECT_EQ(rig.trans.Device_PowerOn(0), 0);
        EXPECT_TRUE(dongle.module().clientConnects(kClient));
        client = dongle.module().client(kClient);
        client->clearLog();
        dongle.clearReceivedReports();
    }

    SimRig rig;
    tw::sim::SimDongle& dongle;
    tw::sim::SimClient* client = nullptr;
};

TEST_F(HidTrans, OperationsSendTheirWordsInOrder) {
    CHIDTrans& t = rig.trans;
    struct Case {
        const char* name;
        std::function<std::int32_t()> run;
        Commands commands;  // one list of words per command
    };
    const Case cases[] = {
        {"tap of a modifier", [&] { return t.Device_FakeKey(0, KEY_TYPE_MODIFIER, 0x02); }, {{0x2602}, {0x2702}}},
        {"tap with Ctrl and Shift", [&] { return t.Device_FakeKey(0, std::uint16_t{0x0006}, 0x1D); },
         {{0x2601}, {0x2602}, {0x241D}, {0x251D}, {0x2702}, {0x2701}}},
        {"tap with every modifier", [&] { return t.Device_FakeKey(0, std::uint16_t{0x000F}, 0x04); },
         {{0x2604}, {0x2601}, {0x2602}, {0x2608}, {0x2404}, {0x2504}, {0x2708}, {0x2702}, {0x2701}, {0x2704}}},
        {"release modifiers", [&] { return t.Device_ReleaseModifier(0, 0x000F); },
         {{0x2708}, {0x2702}, {0x2701}, {0x2704}}},
        {"special key up", [&] { return t.TxSpecialKeyReport(0, 1, 0xE9); }, {{0x2DE9}}},
        {"special key tap", [&] { return t.Device_FakeSpecialKey(0, 5); }, {{0x2C05}, {0x2D05}}},
        {"key report", [&] { return t.TxKeyReport(0, KEY_TYPE_KEY, 1, 0x28); }, {{0x2528}}},
        {"LED configuration, LED number modulo 4", [&] { return t.BCM_LEDCnfg(0, 5, 0x10, 0x20); },
         {{0x3110, 0x3520}}},
        {"LED setup", [&] { return t.Device_LEDConfig(0); },
         {{0x30FF, 0x3400}, {0x3100, 0x35FF}, {0x3202, 0x3602}, {0x330C, 0x3701}}},
        {"LED control", [&] { return t.Device_LEDControl(0, {0x13, 0x02}); }, {{0x3823}}},
        {"address register", [&] { return t.BCM_SetBDAddr(0, BDAddr{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}); },
         {{0x4000}, {0x4111}, {0x4222}, {0x4333}, {0x4444}, {0x4555}}},
        {"flush", [&] { return t.Device_Flush(0); }, {{0x2000}}},
        {"wiggle", [&] { return t.Device_FakeMotion(0); },
         Commands(5, std::vector<std::uint16_t>{0x0001, 0x1001, 0x0FFF, 0x1FFF})},
    };
    for (const Case& c : cases) {
        dongle.clearReceivedReports();
        EXPECT_EQ(c.run(), 0) << c.name;
        EXPECT_EQ(moduleCommands(dongle), c.commands) << c.name;
    }
}

TEST_F(HidTrans, TapWordsAreTenMillisecondsApart) {
    ASSERT_EQ(rig.trans.Device_FakeKey(0, std::uint16_t{0x0006}, 0x1D), 0);
    const auto log = client->log();
    ASSERT_EQ(log.size(), 6u);
    for (std::size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].time - log[i - 1].time, 10ms);
    EXPECT_TRUE(client->pressedKeys().empty());
    EXPECT_EQ(client->modifiers(), 0);
}

TEST_F(HidTrans, OperationsTakeTheirWaits) {
    CHIDTrans& t = rig.trans;
    struct Case {
        const char* name;
        std::function<std::int32_t()> run;
        std::chrono::milliseconds waited;
    };
    const Case cases[] = {
        {"tap", [&] { return t.Device_FakeKey(0, KEY_TYPE_KEY, 0x04); }, 20ms},
        {"special-key tap", [&] { return t.Device_FakeSpecialKey(0, 5); }, 20ms},
        {"release modifiers", [&] { return t.Device_ReleaseModifier(0, 0x0005); }, 20ms},
        {"wiggle", [&] { return t.Device_FakeMotion(0); }, 400ms},
        {"address register", [&] { return t.BCM_SetBDAddr(0, kClient); }, 5ms},
        {"power off", [&] { return t.Device_PowerOff(0); }, 5ms},
    };
    for (const Case& c : cases) {
        const auto start = rig.clock.now();
        EXPECT_EQ(c.run(), 0) << c.name;
        EXPECT_EQ(rig.elapsedSince(start), c.waited) << c.name;
    }
}

// A word whose reply is lost or garbled may still have been carried out; one the dongle refused was not.
// Whatever went wrong, a tap ends with nothing held on the client and says what failed first.
TEST_F(HidTrans, TapsNeverLeaveAKeyDown) {
    CHIDTrans& t = rig.trans;
    struct Fault {
        const char* name;
        FaultKind kind;
        std::int32_t code;
    };
    const Fault faults[] = {{"reply lost", FaultKind::NoReply, static_cast<std::int32_t>(0x80002001)},
                            {"reply garbled", FaultKind::WrongEcho, static_cast<std::int32_t>(0x80002000)},
                            {"refused", FaultKind::DeviceFailed, static_cast<std::int32_t>(0x80003000)}};
    struct Tap {
        const char* name;
        std::function<std::int32_t()> run;
        Commands firstWords;  // the words a tap starts with, the one that meets the fault first
    };
    const Tap taps[] = {
        {"key", [&] { return t.Device_FakeKey(0, KEY_TYPE_KEY, 0x04); }, {{0x2404}, {0x2504}}},
        {"modifier", [&] { return t.Device_FakeKey(0, KEY_TYPE_MODIFIER, 0x02); }, {{0x2602}, {0x2702}}},
        {"special key", [&] { return t.Device_FakeSpecialKey(0, 5); }, {{0x2C05}, {0x2D05}}},
        {"key with Ctrl", [&] { return t.Device_FakeKey(0, std::uint16_t{0x0002}, 0x04); },
         {{0x2601}, {0x2404}, {0x2504}, {0x2701}}},
        {"reported key", [&] { return t.TapKey(0, 0, 0x04); }, {{0x2404}, {0x2504}}},
        {"reported special key", [&] { return t.TapSpecialKey(0, 5); }, {{0x2C05}, {0x2D05}}},
    };
    for (const Tap& tap : taps) {
        const bool reports = std::string(tap.name).rfind("reported", 0) == 0;
        for (const Fault& f : faults) {
            const std::string what = std::string(tap.name) + ", " + f.name;
            dongle.faults().add(f.kind, CommandMatch{0xEB01, 0x0000});
            dongle.clearReceivedReports();
            EXPECT_EQ(tap.run(), reports ? f.code : 0) << what;
            EXPECT_EQ(moduleCommands(dongle), tap.firstWords) << what;
            EXPECT_TRUE(client->pressedKeys().empty()) << what;
            EXPECT_EQ(client->modifiers(), 0) << what;
            EXPECT_TRUE(client->consumerKeys().empty()) << what;
        }
        // The down went through but the dongle refused the up: the up is tried again.
        dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB01, 0x0000});
        dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB01, 0x0000}, 0, 2);
        tap.run();
        EXPECT_TRUE(client->pressedKeys().empty()) << tap.name << ", up refused twice";
        EXPECT_EQ(client->modifiers(), 0) << tap.name << ", up refused twice";
        EXPECT_TRUE(client->consumerKeys().empty()) << tap.name << ", up refused twice";
    }
}

TEST_F(HidTrans, PairingSendsItsTwoWordsTwoHundredMillisecondsApart) {
    const auto start = rig.clock.now();
    ASSERT_EQ(rig.trans.Device_Pairing(0), 0);
    EXPECT_EQ(moduleCommands(dongle), (Commands{{0x23C0}, {0x23C1}}));
    EXPECT_EQ(rig.elapsedSince(start), 200ms);
    EXPECT_TRUE(dongle.module().pairing());
}

TEST_F(HidTrans, ClientOperations) {
    BTState state;
    ASSERT_EQ(rig.trans.Device_GetState(0, state), 0);
    EXPECT_EQ(state.wBcmStat & 3, 3);
    EXPECT_EQ(state.wPairCount, 1);
    BDAddr now{}, slot0{};
    ASSERT_EQ(rig.trans.Device_GetNowBDAddr(0, now), 0);
    ASSERT_EQ(rig.trans.Device_GetBDAddr(0, 0, slot0), 0);
    EXPECT_EQ(now, kClient);
    EXPECT_EQ(slot0, kClient);
    ASSERT_EQ(rig.trans.Device_CommDisc(0), 0);
    EXPECT_FALSE(dongle.module().connectedClient());
    EXPECT_EQ(rig.trans.Device_GetNowBDAddr(0, now), CHIDTrans::kErrConnectedAddr);
    EXPECT_EQ(rig.trans.Device_GetBDAddr(0, 1, slot0), CHIDTrans::kErrPairedAddr);
    ASSERT_EQ(rig.trans.Device_CommConn(0, &kClient), 0);
    EXPECT_EQ(dongle.module().connectedClient(), kClient);
    ASSERT_EQ(rig.trans.Device_RmBDAddr(0, &kClient), 0);
    EXPECT_TRUE(dongle.module().pairedClients().empty());
}

TEST_F(HidTrans, FailuresGiveTheirResultCodes) {
    CHIDTrans& t = rig.trans;
    std::uint8_t page[64] = {};
    std::uint8_t sector[512] = {};
    BDAddr addr{};
    // A polled command fails on the dongle's failure word; a single exchange only on a missing or
    // mismatched reply.
    struct Case {
        const char* name;
        CommandMatch match;
        std::function<std::int32_t()> run;
        std::int32_t result;
        FaultKind fault = FaultKind::DeviceFailed;
    };
    const Case cases[] = {
        {"raw words", {0xEB01, 0x0000}, [&] { return t.Device_TxData(0, 1, std::array<std::uint16_t, 1>{0x2404}.data()); },
         static_cast<std::int32_t>(0x80003000)},
        {"flush", {0xEB01, 0x0000}, [&] { return t.Device_Flush(0); }, CHIDTrans::kErrFlush},
        {"LED setup", {0xEB01, 0x0000}, [&] { return t.Device_LEDConfig(0); }, CHIDTrans::kErrLedConfig},
        {"LED control", {0xEB01, 0x0000}, [&] { return t.BCM_LEDCtrl(0, 1, 2); }, CHIDTrans::kErrLedControl},
        {"disconnect", {0xEB01, 0x8000}, [&] { return t.Device_CommDisc(0); }, CHIDTrans::kErrDisconnect},
        {"connected address", {0xEB01, 0x8000}, [&] { return t.Device_GetNowBDAddr(0, addr); },
         CHIDTrans::kErrConnectedAddr},
        {"reset", {0xEB01, 0x7FFF}, [&] { return t.Device_Reset(0, 1); }, static_cast<std::int32_t>(0x80002001),
         FaultKind::NoReply},
        {"sector read answered by a short block", {0xEB02, 0x8000}, [&] { return t.Device_ReadSect(0, 1, sector); },
         static_cast<std::int32_t>(0x80002000)},
        {"sector erase", {0xEB02, 0x0002}, [&] { return t.Device_Erase4K(0, 8); },
         static_cast<std::int32_t>(0x80002000), FaultKind::WrongEcho},
        {"EEPROM enable", {0xEB04, 0x7000}, [&] { return t.Device_EEP_Enable(0, 1); }, CHIDTrans::kErrEepEnable,
         FaultKind::NoReply},
        {"EEPROM read", {0xEB04, 0x8000}, [&] { return t.Device_EEP_ReadPage(0, 0, page); }, CHIDTrans::kErrEepRead},
        {"EEPROM program", {0xEB04, 0x0000}, [&] { return t.Device_EEP_ProgPage(0, 0, page); },
         CHIDTrans::kErrEepProgram},
    };
    for (const Case& c : cases) {
        dongle.faults().add(c.fault, c.match);
        EXPECT_EQ(c.run(), c.result) << c.name;
        dongle.faults().clear();
    }
    dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB01, 0xFFFF});
    BTState state;
    EXPECT_EQ(t.Device_GetState(0, state), static_cast<std::int32_t>(0x80002001));
    EXPECT_EQ(t.GetHIDLIB_ErrCode(), static_cast<std::int32_t>(0x80002001));
}

TEST_F(HidTrans, AnIndexAtTheCountIsRefused) {
    const std::uint16_t past = rig.trans.Device_Count();
    BTState state;
    EXPECT_EQ(rig.trans.Device_GetState(past, state), static_cast<std::int32_t>(0x8000E000));
    EXPECT_EQ(rig.trans.Device_Reset(past, 1), static_cast<std::int32_t>(0x8000E000));
    EXPECT_EQ(rig.trans.TxKeyReport(past, KEY_TYPE_KEY, 0, 4), static_cast<std::int32_t>(0x8000E000));
}

TEST(HidTransModule, ResetWaitsForTheModuleAndNamesHowItFailed) {
    struct Case {
        tw::sim::SimModule::StartFailure failure;
        std::uint32_t startMs;
        std::int32_t result;
        bool waitsFullTime;
    };
    const Case cases[] = {
        {tw::sim::SimModule::StartFailure::None, 120, 0, false},
        {tw::sim::SimModule::StartFailure::Bit11, 120, CHIDTrans::kErrModuleBit11, true},
        {tw::sim::SimModule::StartFailure::Bit10, 120, CHIDTrans::kErrModuleBit10, true},
        {tw::sim::SimModule::StartFailure::None, 10000, CHIDTrans::kErrModuleNotReady, true},
    };
    for (const Case& c : cases) {
        SimRig rig;
        tw::sim::DongleOptions options;
        options.moduleStartMs = c.startMs;
        tw::sim::SimDongle& dongle = rig.bus.addDongle(options);
        dongle.module().scriptStartFailure(c.failure);
        ASSERT_EQ(rig.trans.Device_Connect(), 0);
        const auto start = rig.clock.now();
        EXPECT_EQ(rig.trans.BCM_Reset(0), c.result);
        // Held 10 ms, then up to 301 polls 10 ms apart.
        if (c.waitsFullTime) {
            EXPECT_EQ(rig.elapsedSince(start), 3020ms);
        } else {
            EXPECT_LT(rig.elapsedSince(start), 200ms);
        }
    }
}

TEST(HidTransModule, PowerOnConfiguresTheLedsEvenAfterAFailedStart) {
    SimRig rig;
    tw::sim::SimDongle& dongle = rig.add(InterfaceVersion::V20);
    dongle.module().scriptStartFailure(tw::sim::SimModule::StartFailure::Bit11);
    ASSERT_EQ(rig.trans.Device_Connect(), 0);
    dongle.clearReceivedReports();
    // The module refuses the LED words while it does not run, so the LED result is what comes back.
    EXPECT_EQ(rig.trans.Device_PowerOn(0), CHIDTrans::kErrLedConfig);
    ASSERT_FALSE(moduleCommands(dongle).empty());
    EXPECT_EQ(moduleCommands(dongle).front(), (std::vector<std::uint16_t>{0x30FF, 0x3400}));
}

TEST(HidTransConnect, NoDongleIsNotAFailureButLeavesItDisconnected) {
    SimRig rig;
    EXPECT_EQ(rig.trans.Device_Connect(), CHIDTrans::kNoDevice);
    EXPECT_FALSE(rig.trans.Device_IsConnected());
    EXPECT_EQ(rig.trans.Device_Count(), 0);
    rig.add(InterfaceVersion::V21);
    EXPECT_EQ(rig.trans.Device_Connect(), 0);
    EXPECT_TRUE(rig.trans.Device_IsConnected());
    EXPECT_EQ(rig.trans.Device_DisConnect(), 0);
    EXPECT_FALSE(rig.trans.Device_IsConnected());
    EXPECT_EQ(rig.trans.Device_Count(), 0);
}

TEST(HidTransOneX, KeysAndStateOnAOneXDongle) {
    SimRig rig;
    tw::sim::SimDongle& dongle = rig.add(InterfaceVersion::V10);
    dongle.module().addClient(kClient, "0000", true);
    ASSERT_EQ(rig.trans.Device_Connect(), 0);
    ASSERT_EQ(rig.trans.Device_PowerOn(0), 0);
    ASSERT_TRUE(dongle.module().clientConnects(kClient));
    EXPECT_EQ(rig.trans.Device_FakeKey(0, std::uint16_t{0x0004}, 0x05), 0);
    std::vector<std::uint16_t> words;
    for (const auto& entry : dongle.module().client(kClient)->log()) words.push_back(entry.word);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x2602, 0x2405, 0x2505, 0x2702}));
    BTState state;
    ASSERT_EQ(rig.trans.Device_GetState(0, state), 0);
    EXPECT_EQ(state.wBcmStat & 3, 3);
    BDAddr addr{};
    EXPECT_EQ(rig.trans.Device_GetNowBDAddr(0, addr), CHIDTrans::kErrConnectedAddr);
}

}  // namespace
