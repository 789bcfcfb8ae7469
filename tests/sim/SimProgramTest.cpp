// The tw-dongle-sim program itself: serve with image files, drive it with ctl, restart it on the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), TW_DONGLE_SIM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        m_ok = ::posix_spawn(&m_pid, TW_DONGLE_SIM, nullptr, nullptr, argv.data(), environ) == 0;
    }
    // The exit status, after SIGTERM when the program still runs.
    int stop() {
        if (!m_ok) return -1;
        ::kill(m_pid, SIGTERM);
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

}  // namespace
