#include "agent/core/updates/CUpdateWorker.h"

#include <chrono>

#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/UpdateMessages.h"
#include "agent/core/updates/UpdateVersion.h"
#include "lib/settings/FolderTree.h"
#include "platform/msg/MessageRuntime.h"

namespace {

// What a folder just deleted is given before it is made again.
constexpr auto kSettleDelay = std::chrono::milliseconds(1500);

}  // namespace

CUpdateWorker::CUpdateWorker(tw::msg::MessageRuntime& runtime, tw::msg::QueueId owner, CAutoUpdater& updater)
    : m_runtime(runtime), m_owner(owner), m_updater(updater) {}

CUpdateWorker::~CUpdateWorker() {
    Cancel();
}

template <typename Job>
void CUpdateWorker::Run(Job job) {
    Cancel();
    m_updater.ResetCancel();
    m_thread = std::thread(std::move(job));
}

void CUpdateWorker::StartCheck(std::string versionUrl, std::filesystem::path programFile) {
    Run([this, versionUrl = std::move(versionUrl), programFile = std::move(programFile)] {
        const int result = m_updater.CheckVersion(versionUrl, programFile, m_newVersion);
        m_runtime.post(m_owner, tw::update::UM_UPDATE_CHECKED, static_cast<std::uintptr_t>(result));
    });
}

void CUpdateWorker::StartDownload(std::string releaseUrl, std::filesystem::path folder, std::string version) {
    Run([this, releaseUrl = std::move(releaseUrl), folder = std::move(folder), version = std::move(version)] {
        // The folder is named after the version; a text that is no version names no folder to empty.
        if (tw::update::IsVersionText(version)) {
            DeleteFolderTree(folder);
            m_runtime.clock().sleepFor(kSettleDelay);
        }
        const auto progress = [this](int percent) {
            m_runtime.post(m_owner, tw::update::UM_UPDATE_PROGRESS, static_cast<std::uintptr_t>(percent));
        };
        const int result =
            m_updater.DownloadRelease(releaseUrl, folder, tw::update::kFileListName, version, progress);
        m_runtime.post(m_owner, tw::update::UM_UPDATE_DOWNLOADED, static_cast<std::uintptr_t>(result));
    });
}

void CUpdateWorker::Cancel() {
    if (!m_thread.joinable()) return;
    m_updater.Cancel();
    m_thread.join();
}
