// A hook library for the agent's tests: the nine exports, recording how they were called, and a probe
// the test reads the record with. Built once whole and once without setZone.
#include <atomic>
#include <cstdint>

namespace {

struct Calls {
    std::atomic<std::int32_t> initResult{1};
    std::atomic<std::uint32_t> owner{0};
    std::atomic<int> installs{0};
    std::atomic<int> uninstalls{0};
    std::atomic<std::uint32_t> window{0};
    std::atomic<std::uint32_t> mode{0};
};
Calls g_calls;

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
__attribute__((visibility("default"))) void fakeHookReset(int refuseInit) {
    g_calls.initResult = refuseInit ? 0 : 1;
    g_calls.owner = 0;
    g_calls.installs = 0;
    g_calls.uninstalls = 0;
    g_calls.window = 0;
    g_calls.mode = 0;
}
}
