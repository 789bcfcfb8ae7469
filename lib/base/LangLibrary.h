#pragma once

#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sys/IUserNotice.h"

// A language library: the user-visible texts of a program, looked up by number. It is read from a
// UTF-8 text file (".lng"):
//     # a comment; blank lines are ignored too; the first line may start with a byte-order mark
//     <decimal number>=<text>
//     <name>=<text>          a name is letters, digits and '_', not starting with a digit (IDS_BUTTON_OK)
// The text runs from after the first '=' to the end of the line (a trailing CR is dropped); in it "\n"
// is a line break, "\t" a tab and "\\" a backslash, and any other backslash stays as it stands. A number
// or name given twice keeps its later text. A line of another shape is skipped and logged with file and line.
//
// Threads: load() and unload() may run while other threads look texts up; a lookup sees either the
// old library or the new one whole.
class CLangLibrary {
public:
    // The process's library, shared by every text lookup; never destroyed.
    static CLangLibrary& getInstance();

    CLangLibrary() = default;
    CLangLibrary(const CLangLibrary&) = delete;
    CLangLibrary& operator=(const CLangLibrary&) = delete;

    // Replaces the loaded library with the file's texts. Returns 0, or the system's error number
    // (ENOENT, EACCES, EISDIR, ...) with the loaded library left as it was.
    int load(const std::filesystem::path& file);
    void unload();
    bool isLoaded() const;

    // The text of a number; empty when the library lacks it or none is loaded.
    std::string getString(std::uint32_t number) const;
    // The text of a name; empty when the library lacks it or none is loaded.
    std::string getText(std::string_view name) const;

private:
    mutable std::shared_mutex m_lock;
    bool m_loaded = false;
    std::unordered_map<std::uint32_t, std::string> m_texts;
    std::unordered_map<std::string, std::string> m_named;
};

// The file of a user-interface language: 1 "Japanese.lng", 2 "English.lng"; empty for any other.
std::string_view languageFileName(std::int32_t language);

// Where programs look for their language files, in order: the "lang" folder beside the program, then
// the installed data folder.
std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& programFolder);

// The exit code of a program whose start-up failed for good (language library missing among others).
inline constexpr int kExitStartupFailed = 18;

// Start-up's language step: loads fileName from the first language folder that has it into library.
// On failure tells the user "Failed to load language library. \n[Code:<error number>] " under title and
// returns kExitStartupFailed for main to return; returns 0 when loaded.
int loadLanguageAtStartup(CLangLibrary& library, std::string_view fileName,
                          const std::filesystem::path& programFolder, tw::sys::IUserNotice& notice,
                          std::string_view title);
