#pragma once

#include <filesystem>
#include <optional>
#include <string>

class CAppSettings;

// Where the update check looks and what it trusts, from the section [Update] of the user's settings file
// (CAppSettings::userFile()); a key that is missing or empty keeps its built-in value:
//   Server          the base URL of the update server, https only ("https://.../Upgrade/Tarnwick/")
//   DownloadPage    the product's download page, opened when an update fails
//   ReleaseKey      the public release key (64 hexadecimal digits) releases must be signed with
//   CACertificates  a PEM file of the certificate authorities to trust instead of the system's
struct CUpdateSettings {
    std::string server;
    std::string downloadPage;
    std::string releaseKey;
    std::filesystem::path caCertificates;

    static CUpdateSettings Load(const CAppSettings& settings);
};

// A base URL the release paths can be appended to: blanks and line ends trimmed, a "/" added at the end
// when missing.
std::string BaseUrlOf(std::string_view text);

// The first line of "server.txt" in the program folder, which replaces the configured server (the user is
// told so); nullopt when that file cannot be opened.
std::optional<std::string> ReadServerOverride(const std::filesystem::path& programFolder);
