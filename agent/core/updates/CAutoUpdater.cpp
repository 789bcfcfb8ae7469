#include "agent/core/updates/CAutoUpdater.h"

#include <algorithm>
#include <fstream>

#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/ReleasePath.h"
#include "agent/core/updates/ReleaseVerifier.h"
#include "agent/core/updates/TrimBlanks.h"
#include "agent/core/updates/UpdateVersion.h"
#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"
#include "lib/base/WholeFile.h"
#include "lib/settings/FileVersion.h"
#include "lib/settings/FolderTree.h"
#include "platform/sys/IProgramStarter.h"

using tw::net::FetchOutcome;
using tw::net::FetchRequest;
using tw::net::FetchResult;

namespace {

// The manifest and its signature are small texts; the verifier reads no more either.
constexpr std::uint64_t kManifestBytes = 1024 * 1024;

int DownloadCode(FetchResult result) {
    switch (result) {
        case FetchResult::Done:
            return CAutoUpdater::kOk;
        case FetchResult::OpenFailed:
            return CAutoUpdater::kOpenFailed;
        case FetchResult::Cancelled:
            return CAutoUpdater::kCancelled;
        default:
            return CAutoUpdater::kTransferFailed;
    }
}

void LogFailure(const std::string& url, const FetchOutcome& outcome) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: %s failed: %s\n", url.c_str(),
                              outcome.detail.c_str());
}

void LogRefusal(const std::string& reason) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update refused: %s\n", reason.c_str());
}

// The comma-separated entries of a file list, blanks around each trimmed; empty entries (a trailing comma
// or line end) name nothing.
std::vector<std::string> ListEntries(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view entry = tw::update::TrimBlanks(list.substr(0, comma));
        if (!entry.empty()) entries.emplace_back(entry);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return entries;
}

}  // namespace

CAutoUpdater::CAutoUpdater(tw::net::IHttpClient& http, const tw::update::ReleasePublicKey& releaseKey,
                           Limits limits)
    : m_http(http), m_releaseKey(releaseKey), m_limits(limits) {}

int CAutoUpdater::ReadOnce(const std::string& url, std::size_t maxBytes, std::string& out) {
    out.clear();
    FetchRequest request;
    request.url = url;
    request.maxBytes = m_limits.fileBytes;
    request.cancel = &m_cancel;
    // Only the first maxBytes count; the rest is not waited for.
    request.onData = [&](std::string_view data) {
        out.append(data.substr(0, maxBytes - out.size()));
        return out.size() < maxBytes;
    };
    const FetchOutcome outcome = m_http.fetch(request);
    if (outcome.result == FetchResult::Cancelled) return kCancelled;
    if (outcome.result == FetchResult::OpenFailed) {
        LogFailure(url, outcome);
        return kOpenFailed;
    }
    if (outcome.result != FetchResult::Done && outcome.result != FetchResult::Stopped)
        LogFailure(url, outcome);
    return out.empty() ? kNothingRead : kOk;
}

int CAutoUpdater::DownloadFile(const std::string& url, const std::filesystem::path& file,
                               std::uint64_t maxBytes,
                               const std::function<void(std::uint64_t, std::uint64_t)>& onProgress) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: cannot write %s\n", file.c_str());
        return kTransferFailed;
    }
    FetchRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.onProgress = onProgress;
    request.cancel = &m_cancel;
    request.onData = [&](std::string_view data) {
        return static_cast<bool>(out.write(data.data(), static_cast<std::streamsize>(data.size())));
    };
    const FetchOutcome outcome = m_http.fetch(request);
    out.close();
    const int code =
        outcome.result == FetchResult::Done && !out ? kTransferFailed : DownloadCode(outcome.result);
    if (code != kOk && code != kCancelled) LogFailure(url, outcome);
    return code;
}

int CAutoUpdater::CheckVersion(const std::string& versionUrl, const std::filesystem::path& programFile,
                               std::string& newVersion) {
    std::string text;
    if (const int code = ReadOnce(versionUrl, m_limits.versionBytes, text); code != kOk) return code;
    const std::string_view offered =
        tw::update::TrimBlanks(std::string_view(text).substr(0, tw::update::kVersionTextLength));
    if (!tw::update::IsVersionText(offered)) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: %s holds no version.\n",
                                  versionUrl.c_str());
        return kNothingRead;
    }
    const std::string current = tw::Utf8FromWide(GetFileVersionText(programFile, 0));
    if (current.empty()) return kNoCurrentVersion;
    if (!tw::update::IsNewerVersion(offered, current)) return kNoNewerVersion;
    newVersion = offered;
    return kOk;
}

int CAutoUpdater::DownloadRelease(const std::string& releaseUrl, const std::filesystem::path& folder,
                                  std::string_view listName, std::string_view version,
                                  const Progress& progress) {
    m_releaseFolder.clear();
    if (!tw::update::IsVersionText(version) || !tw::update::SafeReleasePath(listName)) {
        LogRefusal("the version or list name is not a plain name");
        return kRefused;
    }
    const int code = DownloadAndVerify(releaseUrl, folder, listName, version, progress);
    // Nothing of a release that was not accepted stays behind to be started by anyone.
    if (code != kOk) DeleteFolderTree(folder);
    return code;
}

int CAutoUpdater::DownloadAndVerify(const std::string& releaseUrl, const std::filesystem::path& folder,
                                    std::string_view listName, std::string_view version,
                                    const Progress& progress) {
    using namespace tw::update;
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    for (const char* name : {kManifestName, kSignatureName}) {
        const int code = DownloadFile(releaseUrl + UrlPathOf(name), folder / name, kManifestBytes, {});
        if (code != kOk) return code;
    }

    std::string list;
    if (const int code = ReadOnce(releaseUrl + UrlPathOf(listName), m_limits.listBytes, list); code != kOk) {
        return code;
    }
    if (!tw::WriteWholeFile(folder / listName, list)) return kTransferFailed;
    std::vector<std::string> checked{std::string(listName)};
    if (const ReleaseCheck check = VerifyReleaseFiles(folder, version, m_releaseKey, checked);
        !check.good()) {
        LogRefusal(check.describe());
        return kRefused;
    }

    const std::vector<std::string> entries = ListEntries(list);
    std::vector<std::filesystem::path> paths;
    for (const std::string& entry : entries) {
        const auto path = SafeReleasePath(entry);
        if (!path) {
            LogRefusal("the list names \"" + entry + "\", which would leave the download folder");
            return kRefused;
        }
        paths.push_back(*path);
    }
    if (std::find(paths.begin(), paths.end(), std::filesystem::path(kUpdaterProgramName)) == paths.end()) {
        LogRefusal(std::string("the list does not name the updater ") + kUpdaterProgramName);
        return kRefused;
    }

    int reported = -1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto onProgress = [&](std::uint64_t received, std::uint64_t total) {
            const std::uint64_t share = total == 0 ? 0 : std::min<std::uint64_t>(100, received * 100 / total);
            const int percent = static_cast<int>((i * 100 + share) / paths.size());
            if (progress && percent != reported) progress(reported = percent);
        };
        std::filesystem::create_directories((folder / paths[i]).parent_path(), error);
        const int code =
            DownloadFile(releaseUrl + UrlPathOf(paths[i]), folder / paths[i], m_limits.fileBytes, onProgress);
        if (code != kOk) return code;
        onProgress(1, 1);
    }

    checked.insert(checked.end(), entries.begin(), entries.end());
    if (const ReleaseCheck check = VerifyReleaseFiles(folder, version, m_releaseKey, checked);
        !check.good()) {
        LogRefusal(check.describe());
        return kRefused;
    }
    m_releaseFolder = folder;
    m_releaseVersion = version;
    m_releaseFiles = std::move(checked);
    return kOk;
}

bool CAutoUpdater::Verified(const std::filesystem::path& folder) const {
    if (m_releaseFolder.empty() || folder.lexically_normal() != m_releaseFolder.lexically_normal())
        return false;
    const tw::update::ReleaseCheck check =
        tw::update::VerifyReleaseFiles(folder, m_releaseVersion, m_releaseKey, m_releaseFiles);
    if (!check.good()) LogRefusal(check.describe());
    return check.good();
}

bool CAutoUpdater::StartUpdater(const std::filesystem::path& folder, tw::sys::IProgramStarter& starter) {
    if (!Verified(folder)) return false;
    const std::filesystem::path updater = folder / tw::update::kUpdaterProgramName;
    std::error_code error;
    std::filesystem::permissions(updater,
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, error);
    if (error || !starter.start(updater, folder)) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: cannot start %s\n",
                                  updater.c_str());
        return false;
    }
    return true;
}
