// A hook library for the agent's tests: the nine exports, recording how they were called, and a probe
// the test reads the record with and sets the desktop's answers through: a grab the desktop refuses, and
// a grab that holds the calling thread until the test lets it go (to land other events inside a start).
// Built once whole and once without setZone.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace {

struct Calls {
    std::atomic<std::int32_t> initResult{1};
    std::atomic<std::uint32_t> owner{0};
    std::atomic<int> installs{0};
    std::atomic<int> uninstalls{0};
    std::atomic<std::uint32_t> window{0};
    std::atomic<std::uint32_t> mode{0};
    std::atomic<bool> refuseCapture{false};
};
Calls g_calls;

// The capture bits of setMode's mode.
constexpr std::uint32_t kCapture = 0x2 | 0x4;

struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    bool waiting = false;
};
Gate g_grab;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t init(std::uint32_t ownerThread) {
    g_calls.owner = ownerThread;
    return g_calls.initResult;
}
__attribute__((visibility("default"))) std::int32_t cleanup() {
    return 1;
}
__attribute__((visibility("default"))) std::int32_t installHook(std::uint32_t agentWindow) {
    g_calls.window = agentWindow;
    ++g_calls.installs;
    return 2;
}
__attribute__((visibility("default"))) std::int32_t uninstallHook() {
    ++g_calls.uninstalls;
    return 1;
}
__attribute__((visibility("default"))) std::int32_t setSides(std::uint32_t) {
    return 0;
}
#ifndef TW_WITHOUT_SET_ZONE
__attribute__((visibility("default"))) std::int32_t setZone(std::int32_t, std::int32_t, std::int32_t,
                                                            std::int32_t, std::int32_t) {
    return 0;
}
#endif
__attribute__((visibility("default"))) std::int32_t setMode(std::uint32_t mode) {
    if (mode & kCapture) {
        std::unique_lock lock(g_grab.lock);
        g_grab.waiting = true;
        g_grab.changed.notify_all();
        g_grab.changed.wait(lock, [] { return !g_grab.closed; });
        g_grab.waiting = false;
        g_grab.changed.notify_all();
    }
    if (g_calls.refuseCapture) mode &= ~kCapture;
    g_calls.mode = mode;
    return static_cast<std::int32_t>(mode);
}
__attribute__((visibility("default"))) std::int32_t installScreenSaver() {
    return 1;
}
__attribute__((visibility("default"))) std::int32_t uninstallScreenSaver() {
    return 1;
}

// The probe: what the agent did, and what init answers next (0 refuses).
__attribute__((visibility("default"))) void fakeHookRecord(std::uint32_t* owner, int* installs,
                                                           int* uninstalls, std::uint32_t* mode) {
    *owner = g_calls.owner;
    *installs = g_calls.installs;
    *uninstalls = g_calls.uninstalls;
    *mode = g_calls.mode;
}
// A grab the desktop refuses from now on (another program holds the keyboard).
__attribute__((visibility("default"))) void fakeHookRefuseCapture(int refuse) {
    g_calls.refuseCapture = refuse != 0;
}
// Closed: a grab waits there until the gate opens.
__attribute__((visibility("default"))) void fakeHookGrabGate(int closed) {
    std::lock_guard lock(g_grab.lock);
    g_grab.closed = closed != 0;
    g_grab.changed.notify_all();
}
// Returns once a grab waits at the gate (`waiting`), or once none does.
__attribute__((visibility("default"))) void fakeHookAwaitGrab(int waiting) {
    std::unique_lock lock(g_grab.lock);
    g_grab.changed.wait(lock, [&] { return g_grab.waiting == (waiting != 0); });
}
__attribute__((visibility("default"))) void fakeHookReset(int refuseInit) {
    g_calls.initResult = refuseInit ? 0 : 1;
    g_calls.refuseCapture = false;
    g_calls.owner = 0;
    g_calls.installs = 0;
    g_calls.uninstalls = 0;
    g_calls.window = 0;
    g_calls.mode = 0;
}
}
