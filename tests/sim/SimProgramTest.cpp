// The tw-dongle-sim program itself: serve with image files, drive it with ctl, restart it on the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/hid/SimSocketBus.h"
#include "sim/SimTypes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class Program {
public:
    // errors: a file that takes the program's standard error, if given.
    explicit Program(std::vector<std::string> args, const std::string& errors = {}) {
        args.insert(args.begin(), TW_DONGLE_SIM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (!errors.empty())
            ::posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_ok = ::posix_spawn(&m_pid, TW_DONGLE_SIM, &actions, nullptr, argv.data(), environ) == 0;
        ::posix_spawn_file_actions_destroy(&actions);
    }
    // The exit status, after the signal when the program still runs.
    int stop(int signal = SIGTERM) {
        if (!m_ok) return -1;
        ::kill(m_pid, signal);
        return wait();
    }
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_ok = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Program() {
        if (m_ok) stop();
    }

private:
    pid_t m_pid = 0;
    bool m_ok = false;
};

// The daemon needs a moment to map its images and bind; ask it until it answers (a bounded wait for a
// child process, not a timeout of the product's).
bool answers(const std::string& socket) {
    for (int i = 0; i < 500; ++i) {
        std::string text;
        if (tw::hid::SimSocketBus(socket).control({"dongles"}, text) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A daemon of one 2.1 dongle on its own state folder, and what its tests do with it.
class SimProgramClients : public ::testing::Test {
protected:
    SimProgramClients() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SimProgramClients() override { fs::remove_all(dir); }

    std::unique_ptr<Program> start(const std::string& errors = {}) {
        auto daemon =
            std::make_unique<Program>(std::vector<std::string>{"serve", "--socket", socket, "--state", state}, errors);
        EXPECT_TRUE(answers(socket));
        return daemon;
    }
    // The output of a ctl command, which must succeed.
    std::string ctl(const std::vector<std::string>& words) {
        std::string text;
        EXPECT_EQ(tw::hid::SimSocketBus(socket).control(words, text), 0) << text;
        return text;
    }
    // The status word in the dongle list, once the module has started (bounded, like answers()).
    std::string runningStatus() {
        for (int i = 0; i < 500; ++i) {
            const std::string dongles = ctl({"dongles"});
            const auto at = dongles.find("status ");
            if (at != std::string::npos && dongles.compare(at + 7, 6, "0x0000") != 0)
                return dongles.substr(at + 7, 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "never running";
    }
    // One module word through the daemon's command interface, polled to its end as a host does.
    static bool moduleWord(tw::hid::IHidDevice& device, std::uint16_t word) {
        const std::uint8_t request[17] = {1, 0x01, 0xEB, 0, 0, 0, 0, 1, 0,
                                          static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
        for (int polls = 0; polls < 50; ++polls) {
            std::uint8_t reply[513];
            if (device.sendFeatureReport(request, sizeof request) != 17) return false;
            if (device.readInputReport(reply, sizeof reply, 3000) < 9) return false;
            if (reply[7] == 0xFF && reply[8] == 0xFF) return false;
            if (reply[5] != 0 || reply[6] != 0) return true;
        }
        return false;
    }

    const fs::path dir = fs::temp_directory_path() / ("tw-sim-program-clients-" + std::to_string(::getpid()));
    const std::string socket = (dir / "sim.sock").string();
    const std::string state = (dir / "state").string();
};

TEST_F(SimProgramClients, PairingsAndClientsSurviveARestart) {
    const std::string phone = "66:55:44:33:22:11";
    const std::string tablet = "ff:ee:dd:cc:bb:aa";
    {
        auto daemon = start();
        ASSERT_EQ(runningStatus(), "0x8002");
        ctl({"client-new", tablet, "--pin", "1234"});
        ctl({"client-leave", tablet});
        ctl({"client-new", phone, "--pin", "0000", "--layout", "de"});
        // The host pairs the phone: pairing mode, then its PIN typed as key taps.
        auto port = tw::hid::createSimSocketPort(socket);
        auto device = port->open(port->enumerate(tw::sim::kVendorId, tw::sim::kProduct2x)[2].path);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(moduleWord(*device, 0x23C0));
        ASSERT_TRUE(moduleWord(*device, 0x23C1));
        for (char c : std::string("0000\n")) {
            ASSERT_TRUE(moduleWord(*device, static_cast<std::uint16_t>(0x2400 | c)));
            ASSERT_TRUE(moduleWord(*device, static_cast<std::uint16_t>(0x2500 | c)));
        }
        ctl({"client-lock", phone, "caps"});
        EXPECT_EQ(ctl({"clients"}), tablet + "  not paired  out of range  lamps 0  layout us\n" + phone +
                                        "  paired slot 0  in range  connected  lamps 2  layout de\n");
        EXPECT_EQ(daemon->stop(), 0);
    }
    EXPECT_TRUE(fs::exists(dir / "state" / "dongle0.clients"));
    EXPECT_FALSE(fs::exists(dir / "state" / "dongle0.clients.tmp"));
    {
        auto daemon = start();
        EXPECT_EQ(runningStatus(), "0x8001") << "the module waits for its paired client";
        EXPECT_EQ(ctl({"clients"}), tablet + "  not paired  out of range  lamps 0  layout us\n" + phone +
                                        "  paired slot 0  in range  lamps 2  layout de\n");
        ctl({"client-connect", phone});
        EXPECT_NE(ctl({"clients"}).find(phone + "  paired slot 0  in range  connected"), std::string::npos);
    }
}

TEST_F(SimProgramClients, ADamagedClientsFileCostsThePairingsOnly) {
    start()->stop();
    const std::string flash = contents(dir / "state" / "dongle0.flash");
    const std::string eeprom = contents(dir / "state" / "dongle0.eeprom");
    const std::string damaged = "tw-dongle-sim clients 1\nclient 66:55:44:33:22:11 slot=0 ran";
    std::ofstream(dir / "state" / "dongle0.clients", std::ios::binary) << damaged;
    const fs::path errors = dir / "errors.txt";
    {
        auto daemon = start(errors.string());
        EXPECT_EQ(ctl({"clients"}), "");
        EXPECT_EQ(runningStatus(), "0x8002");
        ctl({"client-add", "66:55:44:33:22:11"});
        EXPECT_EQ(daemon->stop(), 0);
    }
    const std::string said = contents(errors);
    EXPECT_NE(said.find("dongle0.clients: not a clients file of this program; moved aside to "),
              std::string::npos)
        << said;
    EXPECT_EQ(contents(dir / "state" / "dongle0.clients.damaged"), damaged) << "kept for a look, not deleted";
    EXPECT_TRUE(contents(dir / "state" / "dongle0.flash") == flash) << "the flash image is untouched";
    EXPECT_TRUE(contents(dir / "state" / "dongle0.eeprom") == eeprom) << "the EEPROM image is untouched";
    auto daemon = start();
    EXPECT_EQ(ctl({"clients"}), "66:55:44:33:22:11  paired slot 0  in range  lamps 0  layout us\n")
        << "the clients made after the damage are kept";
}

TEST(SimProgram, ServesFromImageFilesThatSurviveARestart) {
    const fs::path dir = fs::temp_directory_path() / ("tw-sim-program-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string socket = (dir / "sim.sock").string();
    const std::string state = (dir / "state").string();
    fs::create_directories(dir);
    tw::hid::SimSocketBus control(socket);
    std::string text;
    {
        Program daemon({"serve", "--socket", socket, "--state", state, "--interface", "1.4", "--interface", "2.0"});
        ASSERT_TRUE(answers(socket));
        EXPECT_EQ(fs::file_size(dir / "state" / "dongle0.flash"), 4u << 20);
        EXPECT_EQ(fs::file_size(dir / "state" / "dongle1.eeprom"), 2048u);
        ASSERT_EQ(control.control({"dongles"}, text), 0);
        EXPECT_NE(text.find("0  interface 1.4"), std::string::npos) << text;
        EXPECT_NE(text.find("1  interface 2.0"), std::string::npos) << text;

        // Change the flash through the HID port: erase the block of sector 0x100 (firmware bytes) on the 2.0 dongle.
        auto port = tw::hid::createSimSocketPort(socket);
        auto device = port->open(port->enumerate(tw::sim::kVendorId, tw::sim::kProduct2x)[2].path);
        ASSERT_NE(device, nullptr);
        std::uint8_t erase[17] = {1, 0x02, 0xEB, 0x02, 0x00, 0, 0, 2, 0, 0, 0, 0x00, 0x01};
        EXPECT_EQ(device->sendFeatureReport(erase, sizeof erase), 17);
        std::uint8_t reply[513];
        EXPECT_EQ(device->readInputReport(reply, sizeof reply, 30000), 17);
        EXPECT_EQ(daemon.stop(), 0);
    }
    EXPECT_FALSE(fs::exists(socket)) << "the socket goes with the daemon";
    std::ifstream image(dir / "state" / "dongle1.flash", std::ios::binary);
    image.seekg(0x100 * 512);
    std::vector<char> block(4096);
    image.read(block.data(), block.size());
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](char c) { return c == '\xFF'; }));
    {
        Program daemon({"serve", "--socket", socket, "--state", state, "--interface", "1.4", "--interface", "2.0"});
        ASSERT_TRUE(answers(socket));
        // The same flash: the factory's firmware bytes of sector 0x100 are not written back.
        auto port = tw::hid::createSimSocketPort(socket);
        auto device = port->open(port->enumerate(tw::sim::kVendorId, tw::sim::kProduct2x)[2].path);
        std::uint8_t read[17] = {1, 0x02, 0xEB, 0x00, 0x80, 0, 0, 2, 0, 0, 0, 0x00, 0x01};
        EXPECT_EQ(device->sendFeatureReport(read, sizeof read), 17);
        std::uint8_t reply[513];
        ASSERT_EQ(device->readInputReport(reply, sizeof reply, 30000), 513);
        EXPECT_EQ(reply[0], 6);
        EXPECT_EQ(reply[1], 0xFF);
        EXPECT_EQ(reply[512], 0xFF);
    }
    {
        // An EEPROM image gone missing: the kept flash image must not be made afresh behind the user's back.
        fs::remove(dir / "state" / "dongle1.eeprom");
        Program refused({"serve", "--socket", socket, "--state", state, "--interface", "1.4", "--interface", "2.0"});
        EXPECT_EQ(refused.wait(), 1);
        EXPECT_FALSE(fs::exists(dir / "state" / "dongle1.eeprom"));
        std::ifstream kept(dir / "state" / "dongle1.flash", std::ios::binary);
        kept.seekg(0x100 * 512);
        kept.read(block.data(), block.size());
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](char c) { return c == '\xFF'; }));
    }
    {
        Program refused({"serve", "--socket", socket, "--state", state, "--interface", "3.0"});
        EXPECT_EQ(refused.wait(), 2) << "an unknown interface version is a usage error";
    }
    {
        Program help({"ctl", "--socket", (dir / "nobody.sock").string(), "help"});
        EXPECT_EQ(help.wait(), 0) << "the command list needs no daemon";
    }
    fs::remove_all(dir);
}

TEST(SimProgram, AStartThatFailsOrIsKilledLeavesNoImageALaterStartWouldTake) {
    const fs::path dir = fs::temp_directory_path() / ("tw-sim-program-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string state = (dir / "state").string();
    const std::string socket = (dir / "sim.sock").string();
    const auto serve = [&](const std::string& on) {
        return std::vector<std::string>{"serve", "--socket", on, "--state", state, "--interface", "2.1"};
    };

    // A socket path that is taken by a file: the start fails and leaves nothing, not even the folder.
    std::ofstream(dir / "taken") << "mine";
    EXPECT_EQ(Program(serve((dir / "taken").string())).wait(), 1);
    EXPECT_FALSE(fs::exists(state));
    fs::create_directories(state);
    EXPECT_EQ(Program(serve((dir / "taken").string())).wait(), 1);
    EXPECT_TRUE(fs::is_empty(state)) << "a folder that was there stays, empty";

    // Killed at any moment of its start: an image under its own name is always a whole factory image.
    const auto whole = [&](const char* file, std::size_t at, const std::string& expected) {
        const std::string bytes = contents(fs::path(state) / file);
        return bytes.size() >= at + expected.size() && bytes.compare(at, expected.size(), expected) == 0;
    };
    for (int delayMs = 0; delayMs < 40; ++delayMs) {
        fs::remove_all(state);
        Program daemon(serve(socket));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        daemon.stop(SIGKILL);
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        if (fs::exists(fs::path(state) / "dongle0.flash")) {
            EXPECT_TRUE(whole("dongle0.flash", 0, "TVK SERIAL FLASH"));
        }
        if (fs::exists(fs::path(state) / "dongle0.eeprom")) {
            EXPECT_TRUE(whole("dongle0.eeprom", 0x30, "Tarnwick"));
        }
    }
    // Whatever the last kill left, the next start serves.
    {
        Program daemon(serve(socket));
        EXPECT_TRUE(answers(socket));
    }
    EXPECT_TRUE(whole("dongle0.flash", 0, "TVK SERIAL FLASH"));
    EXPECT_TRUE(whole("dongle0.eeprom", 0x30, "Tarnwick"));

    // Killed between the EEPROM's commit and the flash's: the EEPROM alone beside the unfinished flash.
    fs::rename(fs::path(state) / "dongle0.flash", fs::path(state) / "dongle0.flash.new");
    {
        Program daemon(serve(socket));
        EXPECT_TRUE(answers(socket));
    }
    EXPECT_TRUE(whole("dongle0.flash", 0, "TVK SERIAL FLASH"));
    EXPECT_FALSE(fs::exists(fs::path(state) / "dongle0.flash.new"));
    fs::remove_all(dir);
}

}  // namespace
