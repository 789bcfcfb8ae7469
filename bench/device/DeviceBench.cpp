// One key word through the device library against the same exchange done bare on the HID port, both on
// the in-process virtual dongle, and the heap allocations the library adds to an exchange (none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lib/device/TWDevBlock.h"
#include "lib/device/TWDevV21.h"
#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// The replaced allocation functions pair malloc with free themselves; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A running 2.1 dongle with its command interface open twice: bare, and bound to a device object.
struct Bench {
    tw::sys::FakeClock clock;
    tw::sim::SimBus bus{clock};
    std::unique_ptr<tw::hid::IHidPort> port = bus.hidPort();
    std::unique_ptr<tw::hid::IHidDevice> bare;
    CTWDevV21 device{clock};

    Bench() {
        bus.addDongle();
        clock.advance(std::chrono::seconds(1));
        for (const auto& info : port->enumerate(tw::dev::kVendorId, tw::dev::kProductV2x)) {
            auto handle = port->open(info.path);
            auto second = port->open(info.path);
            if (device.IsHIDHandle(handle)) bare = std::move(second);
        }
    }

    // The request BCMTxCommand sends for one word, and its reply read back, with nothing else.
    bool bareExchange(std::uint16_t word) {
        std::uint8_t request[17] = {1};
        tw::dev::putWord(request + 1, 0, 0xEB01);
        tw::dev::putWord(request + 1, 3, 1);
        tw::dev::putWord(request + 1, 4, word);
        std::uint8_t reply[513];
        return bare->sendFeatureReport(request, sizeof request) == sizeof request &&
               bare->readInputReport(reply, sizeof reply, 1000) > 0;
    }
};

std::uint16_t keyWord(std::int64_t i) { return static_cast<std::uint16_t>((i & 1 ? 0x2500 : 0x2400) | 0x04); }

void BM_BareRoundTrip(benchmark::State& state) {
    Bench bench;
    std::int64_t i = 0;
    const std::size_t before = g_allocations.load();
    for (auto _ : state) {
        if (!bench.bareExchange(keyWord(i++))) state.SkipWithError("exchange failed");
    }
    state.counters["allocs/exchange"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareRoundTrip);

void BM_BCMTxCommand(benchmark::State& state) {
    Bench bench;
    constexpr int kProbe = 1000;
    // What the simulator itself allocates per exchange, measured bare; the rest is the library's.
    std::size_t mark = g_allocations.load();
    for (int i = 0; i < kProbe; ++i) bench.bareExchange(keyWord(i));
    const double simulatorAllocs = static_cast<double>(g_allocations.load() - mark) / kProbe;

    std::int64_t i = 0;
    mark = g_allocations.load();
    for (auto _ : state) {
        const std::uint16_t word = keyWord(i++);
        if (!bench.device.BCMTxCommand(1, &word)) state.SkipWithError("BCMTxCommand failed");
    }
    const double perExchange = static_cast<double>(g_allocations.load() - mark) / static_cast<double>(i ? i : 1);
    state.counters["allocs/exchange"] = perExchange;
    state.counters["library allocs/exchange"] = perExchange - simulatorAllocs;
}
BENCHMARK(BM_BCMTxCommand);

}  // namespace
