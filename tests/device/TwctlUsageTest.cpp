// twctl as a new user meets it: mistakes are told before any dongle is touched, the help says which
// commands an interface lacks, and a virtual dongle that was asked for and does not answer is named.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/SimDiskPort.h"
#include "tests/device/SimRig.h"
#include "tests/settings/XdgFolders.h"
#include "tools/twctl/Twctl.h"

using tw::sim::InterfaceVersion;

namespace {

const BDAddr kClient{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

struct UsageRig {
    XdgFolders xdg;
    SimRig rig;
    tw::sim::SimDiskPort disks{rig.bus};
    tw::sim::SimDongle& dongle;

    explicit UsageRig(InterfaceVersion version) : dongle(rig.add(version)) { tw::disk::setProcessDiskPort(&disks); }
    ~UsageRig() { tw::disk::setProcessDiskPort(nullptr); }

    Outcome run(std::vector<std::string> args, std::function<std::string()> unansweredSimSocket = {}) {
        std::ostringstream out, err;
        std::istringstream in;
        const int code =
            tw::twctl::runTwctl(args, rig.devices, rig.trans, out, err, in, std::move(unansweredSimSocket));
        return {code, out.str(), err.str()};
    }
    // A running module with a connected, paired client.
    void connectClient() {
        ASSERT_EQ(run({"power-on"}).exitCode, 0);
        dongle.module().addClient(kClient, "0000", true);
        ASSERT_TRUE(dongle.module().clientConnects(kClient));
        rig.clock.advance(std::chrono::seconds(1));
    }
};

// The help's line of a command, found by its first words.
std::string helpLine(const std::string& help, const std::string& command) {
    const std::size_t at = help.find("\n  " + command + " ");
    if (at == std::string::npos) return {};
    return help.substr(at + 1, help.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST(TwctlUsage, MistakesExitTwoBeforeAnyDongleIsOpened) {
    UsageRig t(InterfaceVersion::V21);
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"frobnicate"}, "unknown command or wrong arguments: frobnicate"},
        {{"state", "now"}, "unknown command or wrong arguments: state"},
        {{"-d"}, "-d needs a dongle number"},
        {{"tx", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, "tx sends 1 to 12 words"},
        {{"tx", "0x10000"}, "not a 16-bit word"},
        {{"flash", "read", "8192"}, "not a sector of the 4 MiB flash: 8192"},
        {{"flash", "dump", "0x3FFFF0", "17"}, "ADDR and LEN lie within the 4 MiB flash"},
        {{"eeprom", "read", "0x10000"}, "an EEPROM address is 0 to 0xFFFF"},
        {{"key", "Hyper+a"}, "not a key: Hyper+a"},
        {{"special", "256"}, "a special-key code is 0 to 255"},
        {{"led", "16", "0"}, "LED values are 0 to 15"},
        {{"connect", "0f:0e"}, "not an address: 0f:0e"},
        {{"pair", "12345678901234567"}, "the PIN has 1 to 16 characters"},
        {{"name", "seventeen-letters"}, "a name is 1 to 16 bytes"},
        {{"function", "5"}, "a device function is 1 to 4"},
        {{"userdata", "read", "5"}, "a user area is 0 to 4"},
        {{"sf", "write", "1", "/nonexistent/sector"}, "cannot read /nonexistent/sector"},
        {{"keymap", "mangle"}, "keymap takes list, backup, restore or clear"},
        {{"config", "set", "SYSTM", "LEDOnOff", "2"},
         "the configuration has no section SYSTM; its sections: SIGNATURE, SYSTEM, HOTKEY, MOUSE, SPECIAL, PASTE"},
        {{"config", "set", "system", "LEDOnOf", "2"}, "section system has no key LEDOnOf; its keys: Boot, Lang,"},
        {{"config", "set", "--extra", "EXTRA", "a=b", "x"}, "a key has no '='"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        t.dongle.clearReceivedReports();
        const Outcome r = t.run(c.args, [] { return std::string("/unused"); });
        EXPECT_EQ(r.exitCode, tw::twctl::kExitUsage) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(t.dongle.receivedReports().empty()) << "the dongle was opened";
    }
}

TEST(TwctlUsage, HelpSaysWhichInterfacesLackACommandAndItHoldsTrue) {
    struct Case {
        std::vector<std::string> args;
        bool onOneX;  // false: lacking on 1.x dongles; true: offered by 1.x dongles only
    };
    const std::string address = "0f:0e:0d:0c:0b:0a";
    const Case cases[] = {
        {{"clients"}, false},          {{"config", "sync"}, false},       {{"disconnect"}, false},
        {{"connect", address}, false}, {{"remove", address}, false},      {{"sf", "status"}, true},
    };
    const std::string help = UsageRig(InterfaceVersion::V21).run({"help"}).out;
    for (const Case& c : cases) {
        const std::string name = c.args[0] + (c.args[0] == "sf" || c.args[0] == "config" ? " " + c.args[1] : "");
        EXPECT_NE(helpLine(help, name).find(c.onOneX ? "(1.x dongles)" : "(2.x dongles)"), std::string::npos)
            << helpLine(help, name);
    }
    for (const InterfaceVersion version : {InterfaceVersion::V10, InterfaceVersion::V14, InterfaceVersion::V20}) {
        const bool oneX = version == InterfaceVersion::V10 || version == InterfaceVersion::V14;
        UsageRig t(version);
        t.connectClient();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tw::sim::versionName(version)) + " " + c.args[0]);
            const Outcome r = t.run(c.args);
            EXPECT_EQ(r.exitCode, c.onOneX == oneX ? tw::twctl::kExitOk : tw::twctl::kExitFailed) << r.err;
        }
    }
}

TEST(TwctlUsage, AVirtualDongleThatDoesNotAnswerIsNamed) {
    UsageRig t(InterfaceVersion::V21);
    const auto silent = [] { return std::string("/run/gone/tw.sock"); };
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"state"}, {"config", "dump"}}) {
        t.dongle.clearReceivedReports();
        const Outcome r = t.run(args, silent);
        EXPECT_EQ(r.exitCode, tw::twctl::kExitFailed);
        EXPECT_EQ(r.err, "twctl: " + args[0] + ": no virtual dongle answers on /run/gone/tw.sock (TARNWICK_SIM)\n");
        EXPECT_TRUE(t.dongle.receivedReports().empty());
    }
    EXPECT_EQ(t.run({"--json", "state"}, silent).out,
              "{\"error\":\"no virtual dongle answers on /run/gone/tw.sock (TARNWICK_SIM)\"}\n");
    EXPECT_EQ(t.run({"help"}, silent).exitCode, tw::twctl::kExitOk);
    EXPECT_EQ(t.run({"list"}, [] { return std::string(); }).exitCode, tw::twctl::kExitOk);
}
