#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/settings/IniFile.h"
#include "restore/StatisticsServer.h"

// The restore library's settings file, Lib/restore.tk in the folder of the calling program:
//   [COMMON]      UserBackup, AutoExec, SkipLog: "1" is on, any other text (also "1 ") is off
//   [NAME]        Bluetooth, Volume, Execute: names the updater uses
//   [STATISTICS]  Host, Port (3306 when empty), Socket, User, Password, Database: the statistics server
// A key that is missing reads as empty. The password is used only while the file is private to its
// owner, as a file holding a secret must be.
class CRestoreSettings {
  public:
    static constexpr char kFileName[] = "Lib/restore.tk";

    // Reads the file; a missing or unreadable one leaves every value empty.
    explicit CRestoreSettings(const std::filesystem::path& programFolder);

    const std::filesystem::path& path() const { return m_path; }
    std::wstring Value(std::wstring_view section, std::wstring_view key) const;
    bool IsOn(std::wstring_view section, std::wstring_view key) const { return Value(section, key) == L"1"; }

    // The configured server; none (with a log line saying why) when none is configured, the port is not
    // a number, or the file that holds a password can be read by other users.
    std::optional<StatisticsServer> Server() const;

  private:
    std::filesystem::path m_path;
    CIniFileW m_file;
};
