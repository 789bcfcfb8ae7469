#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/core/updates/ReleaseSignature.h"
#include "platform/net/IHttpClient.h"

namespace tw::sys {
class IProgramStarter;
}

// What the update server and a release look like to the agent.
namespace tw::update {
// The HTTP client's name towards the server.
inline constexpr char kUpdateAgentName[] = "AutoUpdateAgent";
inline constexpr char kVersionFileName[] = "update.txt";
// This platform's file list beside the other platforms' ("list_win.txt").
inline constexpr char kFileListName[] = "list_linux.txt";
inline constexpr char kUpdaterProgramName[] = "Tarnwick_Update";
}  // namespace tw::update

// Checks the update server for a newer release, downloads a release's files into a version folder,
// checks them against the release's signed manifest, and starts the updater from there.
//
// Result codes: 0 done; 2 a file could not be opened (no connection, untrusted server, missing file);
// 3 nothing could be read; 4 a transfer or a write failed, was too large or stalled; 5 the program's own
// version is unknown; 6 no newer version; 7 the release was refused (an unsafe path, no or a bad
// signature, a file that differs from the signed one, no updater); 8 cancelled.
//
// Threads: one thread runs CheckVersion, DownloadRelease and StartUpdater at a time; Cancel() may be
// called from any other thread meanwhile.
class CAutoUpdater {
  public:
    enum Result : int {
        kOk = 0,
        kOpenFailed = 2,
        kNothingRead = 3,
        kTransferFailed = 4,
        kNoCurrentVersion = 5,
        kNoNewerVersion = 6,
        kRefused = 7,
        kCancelled = 8,
    };

    struct Limits {
        // The version file and the file list are read within these sizes, as the server writes them.
        std::size_t versionBytes = 8;
        std::size_t listBytes = 4096;
        // Any one file of a release; a release's files are firmware, disk images and programs.
        std::uint64_t fileBytes = 256ull * 1024 * 1024;
    };

    // Overall progress of a download, 0 to 100, called on the downloading thread.
    using Progress = std::function<void(int percent)>;

    CAutoUpdater(tw::net::IHttpClient& http, const tw::update::ReleasePublicKey& releaseKey, Limits limits);
    CAutoUpdater(tw::net::IHttpClient& http, const tw::update::ReleasePublicKey& releaseKey)
        : CAutoUpdater(http, releaseKey, Limits{}) {}

    // Reads the server's version text at versionUrl and compares it with the version of programFile.
    // 0 with newVersion set when the server's is newer; 2, 3, 5, 6 or 8 otherwise.
    int CheckVersion(const std::string& versionUrl, const std::filesystem::path& programFile,
                     std::string& newVersion);

    // Downloads release `version` from releaseUrl (ending in "/") into folder: its signed manifest, the
    // file list named listName and every file the list names. 0 once every file matches the manifest
    // signed for this version and the updater is among them; otherwise the folder is removed again and
    // the result is 2, 3, 4, 7 or 8.
    int DownloadRelease(const std::string& releaseUrl, const std::filesystem::path& folder,
                        std::string_view listName, std::string_view version, const Progress& progress);

    // Starts the updater of the release downloaded last, with folder as its working folder, after
    // checking its files against the signed manifest once more. False when they no longer match or the
    // program could not be started.
    bool StartUpdater(const std::filesystem::path& folder, tw::sys::IProgramStarter& starter);

    // Ends a check or download in flight soon (result 8) and every later one until ResetCancel().
    void Cancel() { m_cancel = true; }
    void ResetCancel() { m_cancel = false; }

    // The first maxBytes of the text at url: 0 with out set; 2, 3 (nothing there) or 8 otherwise.
    int ReadOnce(const std::string& url, std::size_t maxBytes, std::string& out);

  private:
    int DownloadFile(const std::string& url, const std::filesystem::path& file, std::uint64_t maxBytes,
                     const std::function<void(std::uint64_t, std::uint64_t)>& onProgress);
    int DownloadAndVerify(const std::string& releaseUrl, const std::filesystem::path& folder,
                          std::string_view listName, std::string_view version, const Progress& progress);
    bool Verified(const std::filesystem::path& folder) const;

    tw::net::IHttpClient& m_http;
    tw::update::ReleasePublicKey m_releaseKey;
    Limits m_limits;
    std::atomic<bool> m_cancel{false};

    // The release DownloadRelease accepted last: its folder, version and checked files.
    std::filesystem::path m_releaseFolder;
    std::string m_releaseVersion;
    std::vector<std::string> m_releaseFiles;
};
