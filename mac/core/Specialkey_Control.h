#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/keys/SpecialKeyGroups.h"

class CConfigMgr;
class ISheetPrompts;

// One special-key group as the sheet edits it: its name, the codes of F1 to F12 (255 for none) and the
// preset last chosen for it.
struct SpecialKeyManager {
    std::wstring name;
    tw::keys::SpecialKeyRow keys{};
    int preset = 0;
};

// The special-key sheet: the four groups, edited in a table, each with a preset list whose last item
// loads a preset file (".pfx").
//
// Threads: the UI thread.
class Specialkey_Control {
  public:
    static constexpr int kPresets = 4;
    using Rows = std::array<SpecialKeyManager, kSpecialGroups>;

    Specialkey_Control(CConfigMgr& config, ISheetPrompts& prompts);

    // The stored groups.
    Rows Load();
    // The help text's line for special key 8, which depends on the device function.
    std::wstring PlayKeyHelp() const;

    // Preset 0 to 3 into a row.
    static const tw::keys::SpecialKeyRow& Preset(int preset);
    // A preset file's text: twelve fields, each followed by a comma; a field's number is its code when it
    // is 0 to 19, else 255 (an empty field reads as 0). None for a text with fewer commas.
    static std::optional<tw::keys::SpecialKeyRow> ParsePresetFile(std::string_view text);
    // Reads the file into the row; a file that is unreadable or of another shape is refused with a message
    // and the row stays. True when loaded.
    bool LoadPresetFile(const std::filesystem::path& file, SpecialKeyManager& row);

    // Apply: the four groups into the configuration, the file and the dongle. 0 or the save's code.
    std::int32_t OnApply(const Rows& rows);

  private:
    ISheetPrompts& m_prompts;
    tw::keys::SpecialKeyGroups m_groups;
};
