#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "tools/twctl/FlashCommands.h"

namespace tw::twctl {

// The usage lines of type.
extern const char* const kTypeUsage;

// Runs type: the text (the argument, or standard input) typed on the connected client with the
// converter of the layout and the pacing of the transfer. Nothing when the command is not type.
std::optional<int> runTypeCommand(const FlashCommandContext& context, std::istream& in, const std::string& command,
                                  std::span<const std::string> args);

}  // namespace tw::twctl
