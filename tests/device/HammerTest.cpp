// Several threads drive one dongle at once: every request must meet its own reply.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "lib/device/HIDTrans.h"
#include "platform/sys/RealClock.h"
#include "sim/SimBus.h"

using tw::sim::InterfaceVersion;

namespace {

TEST(DeviceHammer, ThreadsSharingOneDongleStayPaired) {
    constexpr int kThreads = 4;
    constexpr int kTaps = 100;
    const BDAddr client{0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    // Real time, and replies that take a few microseconds to arrive, so that the threads' exchanges really
    // overlap; nothing here waits on the process clock.
    tw::sys::RealClock clock;
    tw::sim::SimBus bus(clock);
    tw::sim::DongleOptions options;
    options.moduleStartMs = 0;
    options.replyLatencyUs = 20;
    tw::sim::SimDongle& dongle = bus.addDongle(options);
    const auto port = bus.hidPort();
    CTWDevice devices;
    devices.SetHidPort(port.get());
    CHIDTrans trans(devices);
    dongle.module().addClient(client, "0000", true);
    ASSERT_EQ(trans.Device_Connect(), 0);
    ASSERT_TRUE(dongle.module().clientConnects(client));
    dongle.module().client(client)->clearLog();

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto usage = static_cast<std::uint8_t>(0x04 + t);
            for (int i = 0; i < kTaps; ++i) {
                BTState state;
                BDAddr connected{};
                if (trans.TxKeyReport(0, KEY_TYPE_KEY, 0, usage) != 0) ++failures;
                if (trans.Device_GetState(0, state) != 0 || (state.wBcmStat & 3) != 3) ++failures;
                if (trans.TxKeyReport(0, KEY_TYPE_KEY, 1, usage) != 0) ++failures;
                if (trans.Device_GetNowBDAddr(0, connected) != 0 || connected != client) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0);
    // Each thread's words reached the client in its own order, down before up.
    std::map<std::uint8_t, std::vector<std::uint16_t>> perKey;
    for (const auto& entry : dongle.module().client(client)->log()) perKey[entry.word & 0xFF].push_back(entry.word);
    ASSERT_EQ(perKey.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [usage, words] : perKey) {
        ASSERT_EQ(words.size(), 2u * kTaps);
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(words[i], (i % 2 ? 0x2500 : 0x2400) | usage) << "word " << i << " of usage " << int(usage);
        }
    }
    EXPECT_TRUE(dongle.module().client(client)->pressedKeys().empty());
}

}  // namespace
