#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "lib/device/HIDTrans.h"

namespace tw::twctl {

// The whole serial flash of a dongle, in bytes.
inline constexpr std::uint32_t kFlashSize = 1u << 22;

// What the flash commands borrow from the command line's session: the dongle, the output, and its
// way of reporting usage errors, failures and bytes.
struct FlashCommandContext {
    CTWDevice& devices;
    CHIDTrans& device;
    std::ostream& out;
    std::ostream& err;
    bool json;
    std::uint16_t index;
    // Opens the dongles once the arguments are found right: 0, or the exit code of the failure.
    std::function<int()> open;
    std::function<int(const std::string& message)> usage;
    std::function<int(std::int32_t code, const std::string& what)> failed;
    std::function<void(std::uint32_t firstAddress, std::span<const std::uint8_t> bytes)> hexdump;
    std::function<std::optional<std::uint32_t>(std::string_view text, std::uint32_t max)> parseNumber;
    std::function<std::string(std::string_view text)> jsonString;
};

// The usage lines of the flash commands.
extern const char* const kFlashUsage;

// Runs name, mac, function, userdata, flash dump and sf; nothing when the command is none of them.
std::optional<int> runFlashCommand(const FlashCommandContext& context, const std::string& command,
                                   std::span<const std::string> args);

}  // namespace tw::twctl
