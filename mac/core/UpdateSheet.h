#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "mac/core/AutoUpdater.h"

class CConfigMgr;
class CHIDTrans;
class IKeyMap;
class ISheetPrompts;
class IUpdateSheetView;
namespace tw::sys {
class IProgramStarter;
}

// The update sheet of the Info page: it checks the server when it opens, offers what it found, and on
// Do downloads the release, marks the configuration for the first start after the update, and starts the
// release's updater; the front-end then ends (`ended`).
//
// Threads: the UI thread; the check and the download run on the view's background thread.
class UpdateSheet {
  public:
    struct Services {
        CConfigMgr& config;
        CHIDTrans& trans;
        IKeyMap* keyMap;
        tw::sys::IProgramStarter& starter;
        std::filesystem::path downloadRoot;
        std::function<void()> ended;
    };

    UpdateSheet(AutoUpdater& updater, Services services, IUpdateSheetView& view, ISheetPrompts& prompts,
                std::function<std::string(int)> message);

    // Opening: message 9, both buttons off, the check.
    void Open();
    void OnDo();
    // Asks, then stops what runs and closes. True when closed.
    bool OnCancel();

  private:
    void OnChecked(const AutoUpdater::CheckResult& result);
    void OnDownloaded(int code);
    void Fail();

    AutoUpdater& m_updater;
    Services m_services;
    IUpdateSheetView& m_view;
    ISheetPrompts& m_prompts;
    std::function<std::string(int)> m_message;
    AutoUpdater::Offer m_offer;
};
