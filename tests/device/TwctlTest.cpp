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
        {{"help"}, 0, "usage: twctl"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args[0] << " printed:\n" << r.out;
    }
}

// The bytes of a hexdump ("00000080  c0 c1 ...  |...|" lines, or JSON's "data"), each line's address
// checked against its place from `first` on.
std::vector<std::uint8_t> dumpedBytes(const std::string& out, std::uint32_t first) {
    std::vector<std::uint8_t> bytes;
    const std::size_t data = out.find("\"data\":\"");
    if (data != std::string::npos) {
        for (std::size_t at = data + 8; at + 1 < out.size() && out[at] != '"'; at += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(out.substr(at, 2), nullptr, 16)));
        return bytes;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::stoul(line.substr(0, 8), nullptr, 16), first + bytes.size()) << line;
        std::istringstream words(line.substr(9, line.find('|') - 9));
        for (std::string word; words >> word;)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

TEST_F(Twctl, DumpsShowWhatTheDongleHolds) {
    std::vector<std::uint8_t> page(64), sector(512);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(0xC0 + i);
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i * 37 + 11);
    dongle.eeprom().write(0x80, page);
    dongle.flash().write(5 * 512, sector);
    struct Case {
        std::vector<std::string> args;
        std::uint32_t first;
        const std::vector<std::uint8_t>& bytes;
        const char* jsonAddress;  // null for the text form
    };
    const Case cases[] = {{{"eeprom", "read", "0x87"}, 0x80, page, nullptr},
                          {{"--json", "eeprom", "read", "0xBF"}, 0x80, page, "\"address\":\"0x00000080\""},
                          {{"flash", "read", "5"}, 0xA00, sector, nullptr},
                          {{"--json", "flash", "read", "5"}, 0xA00, sector, "\"address\":\"0x00000A00\""}};
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dumpedBytes(r.out, c.first), c.bytes) << r.out;
        if (c.jsonAddress) {
            EXPECT_NE(r.out.find(c.jsonAddress), std::string::npos) << r.out;
        }
    }
    EXPECT_FALSE(dongle.eeprom().enabled()) << "the EEPROM is disabled again after a read";
}

TEST_F(Twctl, RawWordsReachTheDongleAsGiven) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
        std::vector<std::vector<std::uint16_t>> commands;  // the module command words the dongle got
    };
    const Case cases[] = {
        {{"tx", "0x2404", "9477"}, "sent\n", {{0x2404, 0x2505}}},
        {{"tx", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         "sent\n",
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {{"led", "3", "1"}, "LEDs set\n", {{0x3813}}},
        {{"led", "config"},
         "LEDs set up\n",
         {{0x30FF, 0x3400}, {0x3100, 0x35FF}, {0x3202, 0x3602}, {0x330C, 0x3701}}},
    };
    for (const Case& c : cases) {
        dongle.clearReceivedReports();
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(moduleCommands(dongle), c.commands) << c.args[0];
    }
    EXPECT_EQ(dongle.module().ledControlWord(), std::optional<std::uint16_t>(0x3813));
    const std::vector<std::uint16_t> toClient = clientWords();
    ASSERT_GE(toClient.size(), 2u);
    EXPECT_EQ(std::vector<std::uint16_t>(toClient.begin(), toClient.begin() + 2),
              (std::vector<std::uint16_t>{0x2404, 0x2505}));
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

// The word may have reached the dongle when its reply did not: the key goes up anyway.
TEST_F(Twctl, KeyWhoseWordFailsIsReportedAndLeftUp) {
    struct Case {
        std::vector<std::string> args;
        FaultKind fault;
        const char* code;
        std::vector<std::uint16_t> words;
    };
    const Case cases[] = {
        {{"key", "Enter"}, FaultKind::DeviceFailed, "[code 0x80003000]", {0x2528}},
        {{"key", "Enter"}, FaultKind::NoReply, "[code 0x80002001]", {0x2428, 0x2528}},
        {{"key", "Alt+Tab"}, FaultKind::NoReply, "[code 0x80002001]", {0x2604, 0x242B, 0x252B, 0x2704}},
        {{"special", "5"}, FaultKind::NoReply, "[code 0x80002001]", {0x2C05, 0x2D05}},
    };
    for (const Case& c : cases) {
        dongle.module().client(kClient)->clearLog();
        dongle.faults().add(c.fault, CommandMatch{0xEB01, 0x0000});
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[1];
        EXPECT_NE(r.err.find(c.code), std::string::npos) << r.err;
        EXPECT_EQ(clientWords(), c.words) << c.args[1];
        const tw::sim::SimClient& client = *dongle.module().client(kClient);
        EXPECT_TRUE(client.pressedKeys().empty() && client.modifiers() == 0 && client.consumerKeys().empty())
            << c.args[1];
    }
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
