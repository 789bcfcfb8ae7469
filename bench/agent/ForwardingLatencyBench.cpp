// How long the agent takes to forward: from an XTest event to the word the virtual dongle's client
// receives, through the loaded hook library, the forwarding session's thread and the hook thread. Each
// iteration is one key event or one pointer move; the counters give the
// median and the 99th percentile in microseconds. For keys, the X server's own delivery of the same event
// to another client, one that sleeps until its events come as the agent's threads do, is timed alongside
// (x_median_us, x_p99_us), so that both figures see the same load.
//
// The pointer's words leave at most every 8 ms; here the rig's virtual time is moved on meanwhile, so the
// figure is the path alone and a real move may wait up to 8 ms more for its slot.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/ForwardingSupport.h"
#include "platform/x11/XConnection.h"
#include "tests/agent/ForwardingRig.h"

// Last: Xlib's macros (None, Bool) break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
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

    // Sends one event and measures until the client has a word; `step` is the main thread's share. When
    // `alsoArrived` is given, the loop also waits for it and puts its time into `alsoTaken`.
    std::optional<Clock::duration> timeTo(const std::function<void()>& send, const std::function<void()>& step,
                                          const std::function<bool()>& alsoArrived = {},
                                          std::optional<Clock::duration>* alsoTaken = nullptr) {
        tw::sim::SimClient& client = rig.client();
        client.clearLog();
        std::optional<Clock::duration> taken;
        const auto start = Clock::now();
        send();
        XFlush(display());
        while (!taken || (alsoArrived && !*alsoTaken)) {
            if (alsoArrived && !*alsoTaken && alsoArrived()) *alsoTaken = Clock::now() - start;
            if (!taken && !client.log().empty()) taken = Clock::now() - start;
            step();
            if (Clock::now() - start > kGiveUp) return std::nullopt;
            // The threads on the way may share this core.
            std::this_thread::yield();
        }
        return taken;
    }
};

// Another client of the X server that sees key events as the hook library does, by their raw events, and
// waits for them as X clients do, asleep in poll() on its connection: the agent's threads sleep between
// events too, so the comparison is of like with like. Its thread notes when each event came.
class RawKeyWatch {
  public:
    // Null without XInput 2.2.
    static std::unique_ptr<RawKeyWatch> open() {
        auto connection = tw::x11::XConnection::open();
        int opcode = 0;
        if (!connection || !tw::x11::hasXInput22(connection->display(), opcode)) return nullptr;
        Display* display = connection->display();
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        // Every device: while the agent's grab is on, the master devices' copies go to the agent alone.
        XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
        XSync(display, False);
        return std::unique_ptr<RawKeyWatch>(new RawKeyWatch(std::move(connection), opcode));
    }
    ~RawKeyWatch() {
        m_stop = true;
        m_thread.join();
    }

    // When the latest raw event of a device's own came (a master's copy does not count); the epoch while none
    // has come since Reset.
    Clock::time_point arrival() const { return m_arrival.load(); }
    void reset() { m_arrival = Clock::time_point{}; }

  private:
    RawKeyWatch(std::unique_ptr<tw::x11::XConnection> connection, int opcode)
        : m_connection(std::move(connection)), m_opcode(opcode), m_thread([this] { run(); }) {}

    void run() {
        Display* display = m_connection->display();
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        while (!m_stop) {
            if (XPending(display) == 0 && ::poll(&descriptor, 1, 100) <= 0) continue;
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                const auto now = Clock::now();
                if (event.type != GenericEvent || event.xcookie.extension != m_opcode ||
                    !XGetEventData(display, &event.xcookie)) {
                    continue;
                }
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                if (raw->deviceid == raw->sourceid) m_arrival = now;
                XFreeEventData(display, &event.xcookie);
            }
        }
    }

    std::unique_ptr<tw::x11::XConnection> m_connection;
    int m_opcode;
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::time_point> m_arrival{};
    std::thread m_thread;
};

void report(benchmark::State& state, std::vector<Clock::duration>& samples, const std::string& prefix = "") {
    std::sort(samples.begin(), samples.end());
    const auto microseconds = [&](std::size_t i) {
        return std::chrono::duration<double, std::micro>(samples[i]).count();
    };
    state.counters[prefix + "median_us"] = microseconds(samples.size() / 2);
    state.counters[prefix + "p99_us"] = microseconds(samples.size() * 99 / 100);
}

// Presses and releases of A in turn, each timed to its own word and to its raw event at another client.
void BM_XTestKeyToDongleWord(benchmark::State& state) {
    Forwarding* forwarding = Forwarding::start(state);
    if (forwarding == nullptr) return;
    Forwarding& f = *forwarding;
    const std::unique_ptr<RawKeyWatch> watch = RawKeyWatch::open();
    if (!watch) {
        state.SkipWithError("the display has no XInput 2.2");
        return;
    }
    const unsigned keycode = XKeysymToKeycode(f.display(), 'a');
    std::vector<Clock::duration> samples;
    std::vector<Clock::duration> serverSamples;
    bool press = true;
    for (auto _ : state) {
        std::optional<Clock::duration> server;
        watch->reset();
        Clock::time_point sent{};
        const auto taken = f.timeTo(
            [&] {
                sent = Clock::now();
                XTestFakeKeyEvent(f.display(), keycode, press, CurrentTime);
            },
            [&] { f.rig.a.window->PumpMessages(); },
            [&] { return watch->arrival() != Clock::time_point{}; }, &server);
        if (taken && server) server = watch->arrival() - sent;
        if (!taken) {
            state.SkipWithError("a key event never reached the dongle or the other client");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*taken).count());
        samples.push_back(*taken);
        serverSamples.push_back(*server);
        press = !press;
    }
    if (!press) {
        XTestFakeKeyEvent(f.display(), keycode, False, CurrentTime);
        XSync(f.display(), False);
    }
    if (!samples.empty()) {
        report(state, samples);
        report(state, serverSamples, "x_");
    }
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
