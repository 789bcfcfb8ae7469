// What one key event costs on its way to the agent: the hook's own work per event, the whole trip from
// an XTest key event to the message taken on the owner thread, and a posted message's trip between
// threads alone.
#include "hook/HookMessages.h"
#include "hook/HookSection.h"
#include "hook/KeyboardProcedure.h"
#include "hook/PykeHook.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XKeyboardModel.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace tw;

void drain(msg::MessageRuntime& runtime, msg::QueueId queue) {
    msg::Message m;
    while (runtime.peek(queue, m, 0, 0, true)) {
    }
}

// The keyboard procedure for one press and one release, with a model and the posts it makes.
void runProcedure(benchmark::State& state, input::IKeyboardModel& model) {
    auto& runtime = msg::MessageRuntime::instance();
    hook::HookSection section;
    section.ownerThread = runtime.createQueue();
    section.mode = hook::kModeKeyboardCapture;
    hook::KeyboardProcedure procedure(section, runtime);
    for (auto _ : state) {
        procedure.onKey(model, 'A', {0x1E, false}, false);
        procedure.onKey(model, 'A', {0x1E, false}, true);
        state.PauseTiming();
        drain(runtime, section.ownerThread);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    runtime.destroyQueue(section.ownerThread);
}

void BM_KeyProcedureWithFixedModel(benchmark::State& state) {
    input::UsKeyboardModel model;
    runProcedure(state, model);
}
BENCHMARK(BM_KeyProcedureWithFixedModel);

// With the X server's keymap, as the hook's observer keeps it (lock state from the server's notices).
void BM_KeyProcedureWithServerModel(benchmark::State& state) {
    auto connection = x11::XConnection::open();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    x11::XKeyboardModel model(connection->display());
    model.trackLockState();
    runProcedure(state, model);
}
BENCHMARK(BM_KeyProcedureWithServerModel);

// From XTest's key event to WM_HOOK_KEY taken on the owner thread, through the loaded hook library.
void BM_XTestKeyToOwnerThread(benchmark::State& state) {
    auto connection = x11::XConnection::open();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("pykehook-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    auto& runtime = msg::MessageRuntime::instance();
    const msg::QueueId owner = runtime.createQueue();
    const msg::QueueId window = runtime.createQueue();
    if (init(owner) != 1 || installHook(window) != 2) {
        state.SkipWithError("hook library not installed");
        return;
    }
    Display* display = connection->display();
    const unsigned keycode = XKeysymToKeycode(display, 'a');
    msg::Message m;
    bool press = true;
    for (auto _ : state) {
        XTestFakeKeyEvent(display, keycode, press, CurrentTime);
        XFlush(display);
        runtime.get(owner, m, hook::WM_HOOK_KEY, hook::WM_HOOK_KEY);
        press = !press;
    }
    if (!press) {
        XTestFakeKeyEvent(display, keycode, False, CurrentTime);
        XSync(display, False);
    }
    state.SetItemsProcessed(state.iterations());
    uninstallHook();
    runtime.destroyQueue(owner);
    runtime.destroyQueue(window);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_XTestKeyToOwnerThread)->UseRealTime();

// A posted WM_HOOK_KEY to its reception on a waiting owner thread, measured as half a round trip.
void BM_PostedMessageToOwnerThread(benchmark::State& state) {
    auto& runtime = msg::MessageRuntime::instance();
    const msg::QueueId owner = runtime.createQueue();
    const msg::QueueId back = runtime.createQueue();
    std::thread ownerThread([&] {
        msg::Message m;
        while (runtime.get(owner, m)) {
            runtime.post(back, m.message, m.wParam, m.lParam);
        }
    });
    msg::Message m;
    for (auto _ : state) {
        runtime.post(owner, hook::WM_HOOK_KEY, 'A', 0x1E0001);
        runtime.get(back, m);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    runtime.postQuit(owner, 0);
    ownerThread.join();
    runtime.destroyQueue(owner);
    runtime.destroyQueue(back);
}
BENCHMARK(BM_PostedMessageToOwnerThread)->UseRealTime();

}  // namespace
