#include <benchmark/benchmark.h>

#include <thread>

#include "platform/msg/MessageRuntime.h"
#include "platform/sys/RealClock.h"

namespace tw::msg {
namespace {

// One queue on the real clock.
struct QueueOnRealClock {
    void postBatch(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            runtime.post(queue, WM_APP + 21, static_cast<std::uintptr_t>(i), 0);
        }
    }
    bool take(Message& msg) { return runtime.peek(queue, msg, 0, 0, true); }

    sys::RealClock clock;
    MessageRuntime runtime{clock};
    const QueueId queue = runtime.createQueue();
};

// What a sender such as the hook library pays per event, with the receiver keeping up: a batch is
// posted and taken again, and the cost is given per message (post and take together).
void BM_PostThenTake(benchmark::State& state) {
    QueueOnRealClock q;
    const auto batch = state.range(0);
    Message msg;
    for (auto _ : state) {
        q.postBatch(batch);
        while (q.take(msg)) {
            benchmark::DoNotOptimize(msg);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostThenTake)->Arg(1)->Arg(64)->Arg(1024);

// The post alone: the batch is taken again outside the timing, which is paused once per batch.
void BM_Post(benchmark::State& state) {
    QueueOnRealClock q;
    const auto batch = state.range(0);
    Message msg;
    for (auto _ : state) {
        q.postBatch(batch);
        state.PauseTiming();
        while (q.take(msg)) {
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_Post)->Arg(1024);

// A message to another thread and its answer back: the cost of one hop between the agent's threads.
void BM_RoundTripBetweenThreads(benchmark::State& state) {
    sys::RealClock clock;
    MessageRuntime runtime(clock);
    const QueueId there = runtime.createQueue();
    const QueueId back = runtime.createQueue();
    std::thread echo([&] {
        Message msg;
        while (runtime.get(there, msg)) {
            runtime.post(back, msg.message, msg.wParam, msg.lParam);
        }
    });
    Message msg;
    for (auto _ : state) {
        runtime.post(there, WM_APP + 18, 0x41, 0);
        runtime.get(back, msg);
    }
    runtime.postQuit(there, 0);
    echo.join();
}
BENCHMARK(BM_RoundTripBetweenThreads)->UseRealTime();

}  // namespace
}  // namespace tw::msg
