// Typing text on the virtual dongle at Speed 0 on the real clock, against the pacing limit of the taps
// (each tap's words 10 ms apart: key down and up, and a press and release per modifier); and the
// converters' own time per character, with taps that go nowhere. Goals: at least 0.95 of the limit, and
// microseconds per character.
#include <benchmark/benchmark.h>

#include <bit>
#include <thread>

#include "lib/device/HIDTrans.h"
#include "lib/text/CNation.h"
#include "lib/text/HidTransKeyPort.h"
#include "lib/text/HostTransMgr.h"
#include "platform/sys/FakeClock.h"
#include "sim/SimBus.h"

namespace {

using namespace std::chrono_literals;

const std::u16string kText = u"Grüße aus Köln: ÄÖÜ äöü ß, 3 € @ [x] {y} Übergröße!";

// Counts what the taps of a text cost at the pacing limit.
class PacingCount final : public tw::text::ITextKeyPort {
public:
    void FakeKey(std::uint16_t, std::uint16_t modifiers, std::uint8_t) override {
        words += 2 + 2 * std::popcount(static_cast<unsigned>(modifiers & 0x0F));
    }
    int words = 0;
};

tw::text::TextSettings german() {
    tw::text::TextSettings settings;
    settings.locale = CNation::kLocaleGerman;
    return settings;
}

void TypingAgainstThePacingLimit(benchmark::State& state) {
    tw::sys::IClock& clock = tw::sys::processClock();
    tw::sim::SimBus bus(clock);
    tw::sim::SimDongle& dongle = bus.addDongle();
    std::this_thread::sleep_for(300ms);  // the module starts
    const tw::sim::BdAddr client{1, 2, 3, 4, 5, 6};
    dongle.module().addClient(client, "", true);
    dongle.module().clientConnects(client);
    std::this_thread::sleep_for(300ms);  // the connection settles
    auto port = bus.hidPort();
    CTWDevice devices;
    devices.SetHidPort(port.get());
    CHIDTrans trans(devices);
    if (trans.Device_Connect() != 0) {
        state.SkipWithError("no virtual dongle");
        return;
    }
    tw::text::HidTransKeyPort keys(trans);
    const tw::text::TextSettings settings = german();
    CHostTransMgr transfer(keys, [&](std::uint16_t) { return settings; }, clock);

    tw::sys::FakeClock fake;
    PacingCount count;
    CHostTransMgr counting(count, [&](std::uint16_t) { return settings; }, fake);
    counting.TransToDevice(0, kText);
    const double limitSeconds = count.words * 0.010;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) transfer.TransToDevice(0, kText);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double characters = static_cast<double>(kText.size()) * static_cast<double>(state.iterations());
    state.counters["chars_per_s"] = characters / seconds;
    state.counters["limit_chars_per_s"] = static_cast<double>(kText.size()) / limitSeconds;
    state.counters["of_limit"] = limitSeconds * static_cast<double>(state.iterations()) / seconds;
    devices.CloseDevices();
}
BENCHMARK(TypingAgainstThePacingLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The converters alone: taps that go nowhere, no pacing.
class NoTaps final : public tw::text::ITextKeyPort {
public:
    void FakeKey(std::uint16_t, std::uint16_t, std::uint8_t) override {}
};

void ConverterPerCharacter(benchmark::State& state) {
    tw::sys::FakeClock clock;
    NoTaps keys;
    tw::text::TextSettings settings;
    settings.locale = static_cast<std::uint32_t>(state.range(0));
    const std::u16string text = settings.locale <= 1 ? u"Hello 세계, 안녕하세요 닭 까 3" : kText;
    for (auto _ : state) {
        const auto nation = CNation::Create(settings, keys, clock);
        for (const char16_t unit : text) benchmark::DoNotOptimize(nation->SendChar(0, unit));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ConverterPerCharacter)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
