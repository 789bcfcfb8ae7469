#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The application's own settings (what the registry holds elsewhere): an INI file with one [section] per
// settings key. Every read loads the file afresh and every write loads, changes one value and saves, so
// the agent and the restore library can share it. A file that exists but cannot be read is never saved
// over: the write fails and says so in the log, and the file stays for the user to repair.
// Threads of one process write one at a time; of two processes writing at the same moment the last save
// wins.
class CAppSettings {
  public:
    // <config home>/Callowmere/VandroAir.conf; empty when the system names no configuration home.
    static std::filesystem::path userFile();

    explicit CAppSettings(std::filesystem::path file) : m_file(std::move(file)) {}

    // Empty when the file, the section or the key is missing.
    std::wstring Read(std::wstring_view section, std::wstring_view key) const;
    bool Write(std::wstring_view section, std::wstring_view key, std::wstring_view value) const;

    // A setting written as a decimal number: leading blanks, an optional sign and digits; 0 when it is
    // missing, not a number or out of range.
    int ReadNumber(std::wstring_view section, std::wstring_view key) const;
    bool WriteNumber(std::wstring_view section, std::wstring_view key, int value) const;

  private:
    std::filesystem::path m_file;
};

// The "Common" values of the user's settings file: the chosen language, and whether the PC's mouse
// settings are changed by forwarding (so a later start can put them back).
int GetLangID();
void SetLangID(int langId);
bool GetRecovery();
void SetRecovery(bool changed);
