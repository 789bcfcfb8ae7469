#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "tools/twctl/FlashCommands.h"

namespace tw::twctl {

// The usage lines of the configuration, key-map and special-key group commands.
extern const char* const kSettingsUsage;

// Runs config, keymap and special-groups on the chosen dongle; nothing when the command is none of them.
// Messages the settings code shows go to the context's error stream.
std::optional<int> runSettingsCommand(const FlashCommandContext& context,
                                      const std::string& command, std::span<const std::string> args);

}  // namespace tw::twctl
