// The daemon's file of a dongle's clients and pairings: its text form, and how it is read, moved aside
// and saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "sim/SimClientFile.h"

namespace tw::sim {
namespace {

namespace fs = std::filesystem;

const BdAddr kPhone{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const BdAddr kTablet{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const BdAddr kLaptop{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

// Three clients met in this order; the pairing list holds two of them in the other order.
SimModule::KeptState sample() {
    SimModule::KeptState state;
    state.clients = {{kPhone, "0000", true, kCapsLockLamp, ClientLayout::Fr},
                     {kTablet, "", false, 0, ClientLayout::Us},
                     {kLaptop, "a b%c\n\xE9", true, 7, ClientLayout::Ko}};
    state.paired = {kLaptop, kPhone};
    return state;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SimClientFileText, WritesEveryClientAndReadsItBack) {
    const std::string text = SimClientFile::format(sample());
    EXPECT_EQ(text,
              "tw-dongle-sim clients 2\n"
              "client 66:55:44:33:22:11 slot=1 range=in lamps=2 layout=fr pin=0000\n"
              "client ff:ee:dd:cc:bb:aa slot=- range=out lamps=0 layout=us pin=\n"
              "client 06:05:04:03:02:01 slot=0 range=in lamps=7 layout=ko pin=a%20b%25c%0A%E9\n"
              "end\n");
    EXPECT_EQ(SimClientFile::parse(text), sample());
    EXPECT_EQ(SimClientFile::parse("tw-dongle-sim clients 2\nend\n"), SimModule::KeptState{});
}

TEST(SimClientFileText, ReadsTheFirstVersionAsUsClients) {
    auto state = SimClientFile::parse(
        "tw-dongle-sim clients 1\n"
        "client 66:55:44:33:22:11 slot=1 range=in lamps=2 pin=0000\n"
        "client ff:ee:dd:cc:bb:aa slot=- range=out lamps=0 pin=\n"
        "client 06:05:04:03:02:01 slot=0 range=in lamps=7 pin=a%20b%25c%0A%E9\n"
        "end\n");
    SimModule::KeptState expected = sample();
    for (auto& client : expected.clients) client.layout = ClientLayout::Us;
    EXPECT_EQ(state, expected);
    // A layout field is no part of the first version.
    EXPECT_FALSE(SimClientFile::parse(
        "tw-dongle-sim clients 1\nclient 66:55:44:33:22:11 slot=0 range=in lamps=2 layout=us pin=0000\nend\n"));
}

TEST(SimClientFileText, RefusesWhatItDidNotWriteWhole) {
    const std::string head = "tw-dongle-sim clients 2\n";
    const std::string phone = "client 66:55:44:33:22:11 slot=0 range=in lamps=0 layout=us pin=0000\n";
    const std::string tablet = "client ff:ee:dd:cc:bb:aa slot=- range=in lamps=0 layout=us pin=1234\n";
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += "client 00:00:00:00:00:0" + std::to_string(i) + " slot=" + std::to_string(i) +
                " range=in lamps=0 layout=us pin=\n";
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary", std::string("\0\1\2\3", 4)},
        {"another header", "tw-dongle-sim clients 3\n" + phone + "end\n"},
        {"cut short", head + phone},
        {"cut inside the end line", head + phone + "en"},
        {"no line break at the end", head + phone + "end"},
        {"something after the end", head + phone + "end\nclient\n"},
        {"a field missing", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=0 pin=0000\n" + "end\n"},
        {"a field too many", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=0 layout=us pin=0 x\n" + "end\n"},
        {"fields out of order", head + "client 66:55:44:33:22:11 range=in slot=0 lamps=0 layout=us pin=0\n" + "end\n"},
        {"not an address", head + "client 66:55:44:33:22 slot=0 range=in lamps=0 layout=us pin=0\n" + "end\n"},
        {"unknown layout", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=0 layout=xx pin=0\n" + "end\n"},
        {"unknown range", head + "client 66:55:44:33:22:11 slot=0 range=near lamps=0 layout=us pin=0\n" + "end\n"},
        {"lamps beyond three bits", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=8 layout=us pin=0\n" + "end\n"},
        {"slot beyond eight", head + "client 66:55:44:33:22:11 slot=8 range=in lamps=0 layout=us pin=0\n" + "end\n"},
        {"a gap in the slots", head + "client 66:55:44:33:22:11 slot=1 range=in lamps=0 layout=us pin=0\n" + "end\n"},
        {"a slot twice", head + phone + "client ff:ee:dd:cc:bb:aa slot=0 range=in lamps=0 layout=us pin=0\n" + "end\n"},
        {"nine pairings", head + nine + "end\n"},
        {"a client twice", head + phone + tablet + phone + "end\n"},
        {"a broken escape", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=0 layout=us pin=1%2\n" + "end\n"},
        {"a raw control byte", head + "client 66:55:44:33:22:11 slot=0 range=in lamps=0 layout=us pin=1\t2\n" + "end\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(SimClientFile::parse(c.text)) << c.why;
    EXPECT_TRUE(SimClientFile::parse(head + phone + tablet + "end\n")) << "the cases differ from a good file";
}

class SimClientFileOnDisk : public ::testing::Test {
protected:
    SimClientFileOnDisk() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SimClientFileOnDisk() override { fs::remove_all(dir); }

    const fs::path dir = fs::temp_directory_path() / ("tw-sim-clients-" + std::to_string(::getpid()));
    const fs::path path = dir / "dongle0.clients";
    std::string report;
    std::string error;
};

TEST_F(SimClientFileOnDisk, AnAbsentFileKeepsNothingAndASavedOneReadsBack) {
    SimClientFile file(path.string());
    EXPECT_EQ(file.load(report), SimModule::KeptState{});
    EXPECT_EQ(report, "");
    ASSERT_TRUE(file.save(sample(), error)) << error;
    EXPECT_EQ(read(path), SimClientFile::format(sample()));
    EXPECT_FALSE(fs::exists(dir / "dongle0.clients.tmp"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    SimClientFile again(path.string());
    EXPECT_EQ(again.load(report), sample());
    EXPECT_EQ(report, "");
}

TEST_F(SimClientFileOnDisk, ADamagedFileIsMovedAsideUnderAFreeName) {
    write(dir / "dongle0.clients.damaged", "an older one");
    write(path, "tw-dongle-sim clients 1\nclient 66:55");
    SimClientFile file(path.string());
    EXPECT_EQ(file.load(report), SimModule::KeptState{});
    EXPECT_NE(report.find("moved aside to " + (dir / "dongle0.clients.damaged-2").string()), std::string::npos)
        << report;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(read(dir / "dongle0.clients.damaged"), "an older one");
    EXPECT_EQ(read(dir / "dongle0.clients.damaged-2"), "tw-dongle-sim clients 1\nclient 66:55");

    // The dongle goes on with new clients, saved afresh.
    ASSERT_TRUE(file.save(sample(), error)) << error;
    EXPECT_EQ(SimClientFile(path.string()).load(report), sample());
}

TEST_F(SimClientFileOnDisk, AnUnreadableFileIsMovedAsideToo) {
    fs::create_directory(path);  // reading a folder fails
    SimClientFile file(path.string());
    EXPECT_EQ(file.load(report), SimModule::KeptState{});
    EXPECT_NE(report.find("moved aside"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_directory(dir / "dongle0.clients.damaged"));
}

TEST_F(SimClientFileOnDisk, ASaveThatCannotBeWrittenSaysSoAndLeavesTheOldFile) {
    SimClientFile file(path.string());
    ASSERT_TRUE(file.save(sample(), error)) << error;
    fs::create_directory(dir / "dongle0.clients.tmp");  // in the way of the temporary file
    SimModule::KeptState changed = sample();
    changed.clients[1].present = true;
    EXPECT_FALSE(file.save(changed, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(read(path), SimClientFile::format(sample()));
}

}  // namespace
}  // namespace tw::sim
