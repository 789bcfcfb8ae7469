#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/keys/SpecialKeys.h"

// Presets for a special-key group: texts of twelve comma-separated fields, F1 to F12, each a special-key
// code in decimal or empty for none. Six are built in; more come from preset files (".pfx"), text files
// whose first line is such a text.
namespace tw::keys {

// The codes of F1 to F12, kNoSpecialKey where a key has none.
using SpecialKeyRow = std::array<std::uint8_t, kFunctionKeys>;

inline constexpr int kSpecialKeyPresets = 6;
// The preset number that stands for "load a preset file".
inline constexpr int kSpecialKeyPresetFile = 6;
// The file dialog's filter for preset files.
inline constexpr std::string_view kPresetFileFilter = "Prefix Files(*.pfx)|*.pfx";

// Built-in preset 0 to 5; empty for any other number.
std::string_view specialKeyPresetText(int preset);

// The row a preset text gives: exactly twelve commas, and each field empty or a decimal code 0 to 255
// (blanks around it allowed). None for any other text.
std::optional<SpecialKeyRow> parseSpecialKeyPreset(std::string_view text);

struct PresetFile {
    enum class Status { Loaded, Unreadable, NotPreset };
    Status status;
    SpecialKeyRow keys;  // when Loaded
    int error;           // the system's error number when Unreadable
};

// The row of a preset file's first line (a UTF-8 byte-order mark and the line end are not part of it).
PresetFile readSpecialKeyPresetFile(const std::filesystem::path& file);

}  // namespace tw::keys
