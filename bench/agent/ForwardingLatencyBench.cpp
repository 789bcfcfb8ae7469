// How long the agent takes to forward: from an XTest event to the word the virtual dongle's client
// receives, through the loaded hook library, the forwarding session's thread and the hook thread. Each
// iteration is one key event or one pointer move; the counters give the
// median and the 99th percentile in microseconds.
//
// The pointer's words leave at most every 8 ms; here the rig's virtual time is moved on meanwhile, so the
// figure is the path alone and a real move may wait up to 8 ms more for its slot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/x11/XConnection.h"
#include "tests/agent/ForwardingRig.h"

// Last: Xlib's macros (None, Bool) break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEvents = 10000;
// A word that has not come by then never will: the hook library is not taking the input.
constexpr auto kGiveUp = std::chrono::seconds(2);

// The agent forwarding to a virtual client with the hook library built beside this program. One for the
// whole program: the process's message runtime, which the hook library posts to, keeps the rig's clock.
struct Forwarding {
    ForwardingRig rig{1, 1, "libpykehook.so", true};
    std::unique_ptr<tw::x11::XConnection> connection = tw::x11::XConnection::open();
    bool started = false;

    // Null (and the benchmark skipped) without a display or when forwarding does not start.
    static Forwarding* start(benchmark::State& state) {
        static Forwarding f;
        if (!f.connection) {
            state.SkipWithError("no X display: run it under xvfb-run or on a desktop");
            return nullptr;
        }
        if (!f.started) {
            std::filesystem::create_symlink(TW_PYKEHOOK_PATH, f.rig.a.programFolder / "libpykehook.so");
            f.rig.startForwarding();
            f.started = true;
        }
        if (!f.rig.a.session().IsForwarding()) {
            state.SkipWithError("forwarding did not start");
            return nullptr;
        }
        return &f;
    }
    Display* display() { return connection->display(); }

    // Sends one event and measures until the client has a word; `step` is the main thread's share.
    std::optional<Clock::duration> timeTo(const std::function<void()>& send,
                                          const std::function<void()>& step) {
        tw::sim::SimClient& client = rig.client();
        client.clearLog();
        const auto start = Clock::now();
        send();
        XFlush(display());
        while (client.log().empty()) {
            step();
            if (Clock::now() - start > kGiveUp) return std::nullopt;
            // The threads on the way may share this core.
            std::this_thread::yield();
        }
        return Clock::now() - start;
    }
};

void report(benchmark::State& state, std::vector<Clock::duration>& samples) {
    std::sort(samples.begin(), samples.end());
    const auto microseconds = [&](std::size_t i) {
        return std::chrono::duration<double, std::micro>(samples[i]).count();
    };
    state.counters["median_us"] = microseconds(samples.size() / 2);
    state.counters["p99_us"] = microseconds(samples.size() * 99 / 100);
}

// Presses and releases of A in turn, each timed to its own word.
void BM_XTestKeyToDongleWord(benchmark::State& state) {
    Forwarding* forwarding = Forwarding::start(state);
    if (forwarding == nullptr) return;
    Forwarding& f = *forwarding;
    const unsigned keycode = XKeysymToKeycode(f.display(), 'a');
    std::vector<Clock::duration> samples;
    bool press = true;
    for (auto _ : state) {
        const auto taken = f.timeTo([&] { XTestFakeKeyEvent(f.display(), keycode, press, CurrentTime); },
                                    [&] { f.rig.a.window->PumpMessages(); });
        if (!taken) {
            state.SkipWithError("a key event never reached the dongle");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*taken).count());
        samples.push_back(*taken);
        press = !press;
    }
    if (!press) {
        XTestFakeKeyEvent(f.display(), keycode, False, CurrentTime);
        XSync(f.display(), False);
    }
    if (!samples.empty()) report(state, samples);
}
BENCHMARK(BM_XTestKeyToDongleWord)->Iterations(kEvents)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Moves between two points in turn, each timed to the first motion word.
void BM_XTestPointerMoveToDongleWord(benchmark::State& state) {
    Forwarding* forwarding = Forwarding::start(state);
    if (forwarding == nullptr) return;
    Forwarding& f = *forwarding;
    std::vector<Clock::duration> samples;
    int x = 100;
    for (auto _ : state) {
        const auto taken = f.timeTo([&] { XTestFakeMotionEvent(f.display(), -1, x, 100, CurrentTime); },
                                    [&] {
                                        f.rig.a.window->PumpMessages();
                                        f.rig.a.sim.clock.advance(CHookThread::kMotionPeriod);
                                    });
        if (!taken) {
            state.SkipWithError("a pointer move never reached the dongle");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*taken).count());
        samples.push_back(*taken);
        x = x == 100 ? 101 : 100;
    }
    if (!samples.empty()) report(state, samples);
}
BENCHMARK(BM_XTestPointerMoveToDongleWord)
    ->Iterations(kEvents)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
