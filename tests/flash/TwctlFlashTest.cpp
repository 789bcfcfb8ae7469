// twctl's flash commands against the in-process virtual dongle.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/SimDiskPort.h"
#include "tests/device/SimRig.h"
#include "tests/settings/XdgFolders.h"
#include "tools/twctl/Twctl.h"

using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

struct TwctlRig {
    XdgFolders xdg;  // the function change records itself in the configuration files
    SimRig rig;
    tw::sim::SimDiskPort disks{rig.bus};
    explicit TwctlRig(InterfaceVersion version) {
        rig.add(version);
        tw::disk::setProcessDiskPort(&disks);
    }
    ~TwctlRig() { tw::disk::setProcessDiskPort(nullptr); }

    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        std::istringstream in;
        const int code = tw::twctl::runTwctl(args, rig.devices, rig.trans, out, err, in);
        return {code, out.str(), err.str()};
    }
};

TEST(TwctlFlash, NameMacAndFunctionChange) {
    TwctlRig t(InterfaceVersion::V21);
    EXPECT_EQ(t.run({"name"}).out, "Tarnwick\n");
    EXPECT_EQ(t.run({"name", "Den"}).out, "Den\n");
    EXPECT_EQ(t.run({"--json", "name"}).out, "{\"name\":\"Den\"}\n");
    EXPECT_EQ(t.run({"mac"}).out, "00:0a:77:5e:00:01\n");
    EXPECT_EQ(t.run({"function"}).out, "1\n");
    const Outcome change = t.run({"function", "3"});
    EXPECT_EQ(change.exitCode, tw::twctl::kExitOk) << change.err;
    EXPECT_NE(change.out.find("\rchanging the device function: 100%\n"), std::string::npos);
    EXPECT_EQ(t.run({"mac"}).out, "00:0a:77:5e:00:02\n");
    EXPECT_EQ(t.run({"name"}).out, "Den\n");
    EXPECT_EQ(t.run({"--json", "function"}).out, "{\"function\":3}\n");
    EXPECT_EQ(t.run({"config", "get", "SYSTEM", "DeviceFunc"}).out, "3\n");
}

TEST(TwctlFlash, UsageErrorsAndFailures) {
    TwctlRig t(InterfaceVersion::V21);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* errText;
    };
    const Case cases[] = {
        {{"function", "5"}, tw::twctl::kExitUsage, "a device function is 1 to 4"},
        {{"userdata", "read", "5"}, tw::twctl::kExitUsage, "a user area is 0 to 4"},
        {{"name", "seventeen-letters"}, tw::twctl::kExitUsage, "a name is 1 to 16 bytes"},
        {{"flash", "dump", "0x400000", "1"}, tw::twctl::kExitUsage, "ADDR and LEN"},
        {{"flash", "dump", "0x3FFFF0", "17"}, tw::twctl::kExitUsage, "ADDR and LEN"},
        {{"sf", "read", "8192"}, tw::twctl::kExitUsage, "not a sector of the 4 MiB flash"},
        {{"sf", "status"}, tw::twctl::kExitFailed, "not supported by this dongle's interface version"},
        {{"sf", "format"}, tw::twctl::kExitUsage, "unknown sf command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome r = t.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.errText), std::string::npos) << r.err;
    }
}

// Reading the identity leaves the module serving its client; where the dongle answers only with the
// module held, the module is waited for until it runs again.
TEST(TwctlFlash, ReadingTheIdentityKeepsTheClientConnected) {
    TwctlRig t(InterfaceVersion::V21);
    tw::sim::SimDongle& dongle = t.rig.bus.dongle(0);
    const BDAddr client{0x31, 0x32, 0x33, 0x34, 0x35, 0x36};
    t.rig.clock.advance(std::chrono::seconds(1));
    dongle.module().addClient(client, "0000", true);
    ASSERT_TRUE(dongle.module().clientConnects(client));
    for (const auto& args : {std::vector<std::string>{"name"}, {"mac"}, {"function"}}) {
        const Outcome r = t.run(args);
        EXPECT_EQ(r.exitCode, tw::twctl::kExitOk) << r.err;
        EXPECT_EQ(dongle.module().connectedClient(), client) << args[0];
    }
    dongle.faults().add(FaultKind::DeviceFailed, CommandMatch{0xEB04, 0x8000});
    EXPECT_EQ(t.run({"name"}).out, "Tarnwick\n");
    EXPECT_TRUE(dongle.module().running()) << "back to running before twctl returns";
}

TEST(TwctlFlash, IdentityFailuresNameTheirCode) {
    TwctlRig t(InterfaceVersion::V21);
    tw::sim::SimDongle& dongle = t.rig.bus.dongle(0);
    struct Case {
        std::vector<std::string> args;
        FaultKind fault;
        CommandMatch match;
        const char* err;
    };
    const Case cases[] = {
        {{"name"},
         FaultKind::NoReply,
         {0xEB02, 0x8000},
         "cannot read the dongle's flash layout: the dongle did not answer in time [code 0x80002001]"},
        {{"mac"}, FaultKind::WrongLength, {0xEB02, 0x8000}, "[code 0x80002000]"},
        {{"name", "Den"},
         FaultKind::EepromWriteFail,
         {0xEB04, 0x0000},
         "cannot write the name: failed [code 0x80000000]"},
    };
    for (const Case& c : cases) {
        dongle.faults().add(c.fault, c.match);
        const Outcome r = t.run(c.args);
        EXPECT_EQ(r.exitCode, tw::twctl::kExitFailed) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(dongle.module().running()) << c.args[0];
    }
    // Written, but the module does not come up again: that is no success.
    dongle.module().scriptStartFailure(tw::sim::SimModule::StartFailure::Silent);
    const Outcome r = t.run({"name", "Den"});
    EXPECT_EQ(r.exitCode, tw::twctl::kExitFailed);
    EXPECT_NE(r.err.find("did not start again"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[code 0x8001000C]"), std::string::npos) << r.err;
}

TEST(TwctlFlash, DumpsOnBothGenerations) {
    for (InterfaceVersion version : {InterfaceVersion::V21, InterfaceVersion::V10}) {
        TwctlRig t(version);
        const std::string marker = "00000000  54 56 4b 20 53 45 52 49 41 4c 20 46 4c 41 53 48  |TVK SERIAL FLASH|\n";
        EXPECT_EQ(t.run({"flash", "dump", "0", "16"}).out, marker);
        EXPECT_EQ(t.run({"sf", "read", "0"}).out.substr(0, marker.size()), marker);
        const Outcome area = t.run({"userdata", "read", "1"});
        EXPECT_EQ(area.out.substr(0, 9), "003FC200 ") << area.err;
    }
}

}  // namespace
