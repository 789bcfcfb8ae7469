#include "hook/CPykeHook.h"
#include "hook/PykeHook.h"
#include "platform/x11/XInputObserver.h"
#include "platform/x11/XScreenSaverWatch.h"

namespace {

// Made on the first call; destroyed when the library is unloaded or the process ends, which removes
// every hook and gives up the ownership.
tw::hook::CPykeHook& library() {
    static tw::hook::CPykeHook instance(
        [] { return std::unique_ptr<tw::input::IInputObserver>(tw::x11::XInputObserver::create()); },
        [] { return std::unique_ptr<tw::input::IScreenSaverWatch>(tw::x11::XScreenSaverWatch::create()); },
        tw::hook::CPykeHook::defaultLockPath(), tw::msg::MessageRuntime::instance());
    return instance;
}

}  // namespace

extern "C" {

std::int32_t init(std::uint32_t ownerThread) { return library().init(ownerThread); }
std::int32_t cleanup() { return library().cleanup(); }
std::int32_t installHook(std::uint32_t agentWindow) { return library().installHook(agentWindow); }
std::int32_t uninstallHook() { return library().uninstallHook(); }
std::int32_t setSides(std::uint32_t sides) { return library().setSides(sides); }
std::int32_t setZone(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t band) {
    return library().setZone(left, top, width, height, band);
}
std::int32_t setMode(std::uint32_t mode) { return library().setMode(mode); }
std::int32_t installScreenSaver() { return library().installScreenSaver(); }
std::int32_t uninstallScreenSaver() { return library().uninstallScreenSaver(); }

}
