#pragma once

#include <filesystem>
#include <string>
#include <thread>

#include "platform/msg/Message.h"

class CAutoUpdater;
namespace tw::msg {
class MessageRuntime;
}

// Runs the update check and the download on a thread of their own, so the dialog that asked stays
// responsive, and posts what happens to the dialog's queue (UpdateMessages.h).
//
// Threads: the dialog's thread calls every member; the worker thread uses the updater and posts. One job
// runs at a time; starting another first cancels and waits for the one before.
class CUpdateWorker {
  public:
    CUpdateWorker(tw::msg::MessageRuntime& runtime, tw::msg::QueueId owner, CAutoUpdater& updater);
    ~CUpdateWorker();
    CUpdateWorker(const CUpdateWorker&) = delete;
    CUpdateWorker& operator=(const CUpdateWorker&) = delete;

    // CheckVersion, then UM_UPDATE_CHECKED; the new version text is NewVersion() once that has arrived.
    void StartCheck(std::string versionUrl, std::filesystem::path programFile);
    // Empties the version folder, lets the system settle (1500 ms on the clock), downloads the release
    // into it with UM_UPDATE_PROGRESS on the way, then UM_UPDATE_DOWNLOADED.
    void StartDownload(std::string releaseUrl, std::filesystem::path folder, std::string version);
    // Ends the job in flight (a transfer stops within about a second) and waits for its thread; its end
    // is still posted, with result 8.
    void Cancel();

    const std::string& NewVersion() const { return m_newVersion; }

  private:
    template <typename Job>
    void Run(Job job);

    tw::msg::MessageRuntime& m_runtime;
    tw::msg::QueueId m_owner;
    CAutoUpdater& m_updater;
    std::string m_newVersion;
    std::thread m_thread;
};
