// twctl driven in-process against a virtual dongle with a connected client.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/device/SimRig.h"
#include "tools/twctl/Twctl.h"

using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

const BDAddr kClient{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

class Twctl : public ::testing::Test {
protected:
    Twctl() : dongle(rig.add(InterfaceVersion::V21)) {
        rig.clock.advance(std::chrono::seconds(1));
        dongle.module().addClient(kClient, "0000", true);
        EXPECT_TRUE(dongle.module().clientConnects(kClient));
        rig.clock.advance(std::chrono::seconds(1));
    }

    Outcome run(std::vector<std::string> args, const std::string& input = "") {
        std::ostringstream out, err;
        std::istringstream in(input);
        const int code = tw::twctl::runTwctl(args, rig.devices, rig.trans, out, err, in);
        return {code, out.str(), err.str()};
    }

    std::vector<std::uint16_t> clientWords() {
        std::vector<std::uint16_t> words;
        for (const auto& entry : dongle.module().client(kClient)->log()) words.push_back(entry.word);
        return words;
    }

    SimRig rig;
    tw::sim::SimDongle& dongle;
};

TEST_F(Twctl, CommandsPrintTheirResults) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // expected within stdout
    };
    const Case cases[] = {
        {{"list"}, 0, "0  - Tarnwick Interface Ver 2.1 -  sim:"},
        {{"--json", "list"}, 0, "[{\"index\":0,\"interface\":\"- Tarnwick Interface Ver 2.1 -\",\"path\":\"sim:"},
        {{"state"}, 0, "connection      3 connected\nclient lamps    Num off, Caps off, Scroll off\npaired clients  1"},
        {{"state", "--json"}, 0, "\"running\":true,\"startFailureBit\":0,\"connection\":3"},
        {{"clients"}, 0, "slot 0  0f:0e:0d:0c:0b:0a"},
        {{"--json", "clients"}, 0, "[{\"slot\":0,\"address\":\"0f:0e:0d:0c:0b:0a\"}]"},
        {{"eeprom", "read", "0x87"}, 0, "00000080 "},
        {{"--json", "flash", "read", "1"}, 0, "{\"address\":\"0x00000200\",\"data\":\""},
        {{"tx", "0x2404", "0x2504"}, 0, "sent"},
        {{"led", "3", "1"}, 0, "LEDs set"},
        {{"help"}, 0, "usage: twctl"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args[0] << " printed:\n" << r.out;
    }
}

TEST_F(Twctl, MistakesAndFailuresAreOneLineWithACode) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {{}, 2, "usage: twctl"},
        {{"bogus"}, 2, "unknown command"},
        {{"key", "Hyper+a"}, 2, "not a key: Hyper+a"},
        {{"remove", "0f:0e"}, 2, "not an address"},
        {{"flash", "read", "0x800000"}, 2, "not a sector of the 4 MiB flash"},
        {{"-d", "1", "state"}, 1, "twctl: state: cannot read the state: no dongle with that number [code 0x8000E000]\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB01, 0xFFFF});
    const Outcome r = run({"--json", "state"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\"code\":\"0x80002001\""), std::string::npos) << r.out;
}

TEST_F(Twctl, KeysReachTheClient) {
    dongle.module().client(kClient)->clearLog();
    ASSERT_EQ(run({"key", "Ctrl+Shift+a"}).exitCode, 0);
    ASSERT_EQ(run({"special", "5"}).exitCode, 0);
    EXPECT_EQ(clientWords(), (std::vector<std::uint16_t>{0x2601, 0x2602, 0x2404, 0x2504, 0x2702, 0x2701, 0x2C05,
                                                          0x2D05}));
}

TEST_F(Twctl, KeyWhoseWordFailsIsReported) {
    dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB01, 0x0000});
    const Outcome r = run({"key", "Enter"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("[code 0x80003000]"), std::string::npos) << r.err;
}

TEST_F(Twctl, PairsWithThePinAskedFor) {
    const BDAddr phone{0x31, 0x32, 0x33, 0x34, 0x35, 0x36};
    dongle.module().addClient(phone, "4711", false);
    const Outcome r = run({"pair"}, "4711\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("PIN: "), std::string::npos);
    EXPECT_EQ(dongle.module().connectedClient(), phone);
    EXPECT_EQ(dongle.module().pairedClients().size(), 2u);

    ASSERT_EQ(run({"disconnect"}).exitCode, 0);
    ASSERT_EQ(run({"connect", "0f:0e:0d:0c:0b:0a"}).exitCode, 0);
    EXPECT_EQ(dongle.module().connectedClient(), kClient);
    ASSERT_EQ(run({"remove", "36:35:34:33:32:31"}).exitCode, 0);
    EXPECT_EQ(dongle.module().pairedClients(), std::vector<BDAddr>{kClient});
}

TEST(TwctlWithoutDongle, SaysSoAndFails) {
    SimRig rig;
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(tw::twctl::runTwctl({"state"}, rig.devices, rig.trans, out, err, in), 1);
    EXPECT_NE(err.str().find("[code 0x00010001]"), std::string::npos) << err.str();
    std::ostringstream listOut;
    EXPECT_EQ(tw::twctl::runTwctl({"--json", "list"}, rig.devices, rig.trans, listOut, err, in), 0);
    EXPECT_EQ(listOut.str(), "[]\n");
}

}  // namespace
