// Exchanges per second with the virtual dongle: in-process (what every test pays) and through the
// daemon's socket (what a program pays with TARNWICK_SIM).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/hid/SimSocketBus.h"
#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"
#include "sim/SimServer.h"

namespace {

using namespace tw;

// One key word to the connected client, polled once: the exchange the agent makes per key event.
void keyExchange(hid::IHidDevice& device, benchmark::State& state) {
    std::uint8_t request[17] = {1, 0x01, 0xEB, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x24};
    std::uint8_t reply[513];
    for (auto _ : state) {
        if (device.sendFeatureReport(request, sizeof request) != 17 ||
            device.readInputReport(reply, sizeof reply, 3000) != 17) {
            state.SkipWithError("exchange failed");
            break;
        }
        request[9] ^= 0x01;  // alternate the usage so each request is a new command, not a poll
    }
    state.SetItemsProcessed(state.iterations());
}

struct Dongle {
    sys::FakeClock clock;
    sim::SimBus bus{clock};
    Dongle() {
        sim::SimDongle& d = bus.addDongle();
        clock.advance(std::chrono::seconds(1));
        d.module().addClient({1, 2, 3, 4, 5, 6}, "", true);
        d.module().clientConnects({1, 2, 3, 4, 5, 6});
    }
    std::string commandPath() { return bus.enumerate(sim::kVendorId, 0)[2].path; }
};

void InProcess(benchmark::State& state) {
    Dongle dongle;
    auto port = dongle.bus.hidPort();
    auto device = port->open(dongle.commandPath());
    keyExchange(*device, state);
}
BENCHMARK(InProcess);

void ThroughDaemonSocket(benchmark::State& state) {
    Dongle dongle;
    sim::SimControl control(dongle.bus, dongle.clock);
    sim::SimServer server(dongle.bus, control);
    const std::string socket =
        (std::filesystem::temp_directory_path() / ("tw-sim-bench-" + std::to_string(::getpid()) + ".sock")).string();
    std::string error;
    if (!server.listen(socket, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::thread serving([&] { server.serve(); });
    {
        auto port = hid::createSimSocketPort(socket);
        auto device = port->open(dongle.commandPath());
        keyExchange(*device, state);
    }
    server.stop();
    serving.join();
}
BENCHMARK(ThroughDaemonSocket);

}  // namespace
