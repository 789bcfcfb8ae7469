// Several threads, or several programs, drive one dongle at once: every request must meet its own reply.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "lib/device/HIDTrans.h"
#include "platform/sys/RealClock.h"
#include "sim/SimBus.h"
#include "tests/settings/TempFolder.h"

using tw::sim::InterfaceVersion;

namespace {

// One program: its own device set (its own handle on the dongle) and operations.
struct Program {
    explicit Program(tw::hid::IHidPort& port) {
        devices.SetHidPort(&port);
        EXPECT_EQ(trans.Device_Connect(), 0);
    }
    CTWDevice devices;
    CHIDTrans trans{devices};
};

struct HammerCase {
    InterfaceVersion version;
    bool programs;  // two programs with two threads each, else four threads of one program
};

std::string caseName(const testing::TestParamInfo<HammerCase>& info) {
    std::string name = "V";
    for (const char c : tw::sim::versionName(info.param.version)) {
        if (c != '.') name += c;
    }
    return name + (info.param.programs ? "TwoPrograms" : "OneProgram");
}

void PrintTo(const HammerCase& c, std::ostream* os) {
    *os << caseName({c, 0});
}

class DeviceHammer : public testing::TestWithParam<HammerCase> {};

// Each thread taps its own key and reads its own flash sector between the key's down and up, so a reply
// that went to the wrong thread shows as a failure, a sector of another thread, or keys out of order.
TEST_P(DeviceHammer, EveryRequestMeetsItsOwnReply) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    const BDAddr client{0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    // Real time, and replies that take a few microseconds to arrive, so that the exchanges really overlap;
    // nothing here waits on the process clock.
    tw::sys::RealClock clock;
    tw::sim::SimBus bus(clock);
    TempFolder lockFolder;
    bus.setLockFolder(lockFolder.path().string());
    tw::sim::DongleOptions options;
    options.version = GetParam().version;
    options.moduleStartMs = 0;
    options.replyLatencyUs = 20;
    tw::sim::SimDongle& dongle = bus.addDongle(options);
    dongle.module().addClient(client, "0000", true);
    const auto port = bus.hidPort();
    Program first(*port);
    Program second(*port);
    ASSERT_TRUE(dongle.module().clientConnects(client));
    dongle.module().client(client)->clearLog();

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        CHIDTrans& trans = GetParam().programs && t % 2 ? second.trans : first.trans;
        threads.emplace_back([&, t] {
            const auto usage = static_cast<std::uint8_t>(0x04 + t);
            const auto sector = static_cast<std::uint32_t>(1 + t);
            const std::vector<std::uint8_t> expected = dongle.flash().bytes(sector * 512, 512);
            for (int i = 0; i < kRounds; ++i) {
                BTState state;
                std::uint8_t data[512];
                if (trans.TxKeyReport(0, KEY_TYPE_KEY, 0, usage) != 0) ++failures;
                if (trans.Device_ReadSect(0, sector, data) != 0 ||
                    !std::equal(expected.begin(), expected.end(), data))
                    ++failures;
                if (trans.Device_GetState(0, state) != 0 || (state.wBcmStat & 3) != 3) ++failures;
                if (trans.TxKeyReport(0, KEY_TYPE_KEY, 1, usage) != 0) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0);
    // Each thread's words reached the client in its own order, down before up.
    std::map<std::uint8_t, std::vector<std::uint16_t>> perKey;
    for (const auto& entry : dongle.module().client(client)->log())
        perKey[entry.word & 0xFF].push_back(entry.word);
    ASSERT_EQ(perKey.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [usage, words] : perKey) {
        ASSERT_EQ(words.size(), 2u * kRounds);
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(words[i], (i % 2 ? 0x2500 : 0x2400) | usage)
                << "word " << i << " of usage " << int(usage);
        }
    }
    EXPECT_TRUE(dongle.module().client(client)->pressedKeys().empty());
}

// A dongle pulled out is closed on the agent's UI thread while its polling and forwarding threads are still
// talking to it: the calls in flight finish on the old objects, the later ones fail or meet the new set.
TEST(DeviceSetHammer, ClosingAndReopeningWhileOtherThreadsTalkToTheDongle) {
    tw::sys::RealClock clock;
    tw::sim::SimBus bus(clock);
    TempFolder lockFolder;
    bus.setLockFolder(lockFolder.path().string());
    tw::sim::DongleOptions options;
    options.moduleStartMs = 0;
    options.replyLatencyUs = 20;
    bus.addDongle(options);
    const auto port = bus.hidPort();
    Program program(*port);

    std::atomic<bool> done{false};
    std::atomic<int> wrongErrors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            while (!done) {
                BTState state;
                if (program.devices.BCMGetStatus(0, state)) continue;
                const std::uint32_t error = program.devices.GetError();
                if (error != tw::dev::kErrBadIndex && error != 0) ++wrongErrors;
            }
        });
    }
    for (int round = 0; round < 50; ++round) {
        program.trans.Device_DisConnect();
        EXPECT_EQ(program.trans.Device_Connect(), 0);
    }
    done = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrongErrors.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllInterfaces, DeviceHammer,
    testing::Values(HammerCase{InterfaceVersion::V10, false}, HammerCase{InterfaceVersion::V10, true},
                    HammerCase{InterfaceVersion::V14, false}, HammerCase{InterfaceVersion::V14, true},
                    HammerCase{InterfaceVersion::V20, false}, HammerCase{InterfaceVersion::V20, true},
                    HammerCase{InterfaceVersion::V21, false}, HammerCase{InterfaceVersion::V21, true}),
    caseName);

}  // namespace
