#pragma once

#include <optional>
#include <span>
#include <string>

// The first hotkey text that another of the list repeats exactly; empty texts are unset hotkeys and never
// clash. The hotkey windows refuse such a list: one combination can select only one thing.
std::optional<std::wstring> firstRepeatedHotkey(std::span<const std::wstring> hotkeys);
