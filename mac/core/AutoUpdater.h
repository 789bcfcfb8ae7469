#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "agent/core/updates/CAutoUpdater.h"

namespace tw::sys {
class IProgramStarter;
}

// The front-end's software update. The server's base folder holds two version texts: "temp.txt", a
// release offered ahead of the others, and "update.txt", the current release. A release lives in a
// folder named after its version's digits ("1.0.4.0" in "1040") with the signed manifest and
// "list_linux.txt"; it is downloaded, checked and started by the agent's release code.
//
// The mark is the seventh character of the stored previous version (SYSTEM PrevVersion): "1" once the
// temp release was installed, and then update.txt's release is offered whatever its version.
//
// Threads: checkUpdate, download and startUpdater block; they run on one background thread at a time,
// and cancel() may be called from any other.
class AutoUpdater {
  public:
    struct Offer {
        std::string version;  // the answer's first line, "1.0.4.0"
        std::string folder;   // its digits, "1040"
        bool fromTemp = false;
    };

    enum class Check {
        Failed,   // a request failed, or an answer is no version text: message 11
        Current,  // nothing newer: message 12, and the sheet closes
        Offered,  // message 10, and Do starts the update
    };

    struct CheckResult {
        Check check = Check::Failed;
        Offer offer;  // when Offered
    };

    // programVersion is the running program's "a.b.c.d"; baseUrl ends in "/".
    AutoUpdater(tw::net::IHttpClient& http, const tw::update::ReleasePublicKey& releaseKey,
                std::string baseUrl, std::string programVersion);

    // prevVersion is the stored SYSTEM PrevVersion.
    CheckResult checkUpdate(std::string_view prevVersion);

    // The offered release into downloadRoot/<folder>: 0 once every file is the signed one, otherwise a
    // result code of CAutoUpdater (the folder is gone again).
    int download(const Offer& offer, const std::filesystem::path& downloadRoot,
                 const CAutoUpdater::Progress& progress);
    // Starts the updater of the release downloaded last, checked once more.
    bool startUpdater(tw::sys::IProgramStarter& starter);

    void cancel() { m_release.Cancel(); }

    // PrevVersion after an update to `offer`: the program's version, marked "1" for a temp release.
    std::string previousVersionAfter(const Offer& offer) const;

  private:
    // The version text a version file holds; none when it cannot be read or holds no version.
    std::optional<std::string> readVersion(const char* file);
    CheckResult offer(const std::string& version, bool fromTemp, char mark) const;

    CAutoUpdater m_release;
    std::string m_baseUrl;
    std::string m_programVersion;
    std::filesystem::path m_downloaded;
};
