#pragma once

#include <cstdint>

// The hook library's exports, bound by name after the library is loaded. Thread and window arguments
// are message-queue identifiers of the process's message runtime.
extern "C" {
std::int32_t init(std::uint32_t ownerThread);
std::int32_t cleanup();
std::int32_t installHook(std::uint32_t agentWindow);
std::int32_t uninstallHook();
std::int32_t setSides(std::uint32_t sides);
std::int32_t setZone(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t band);
std::int32_t setMode(std::uint32_t mode);
std::int32_t installScreenSaver();
std::int32_t uninstallScreenSaver();
}
