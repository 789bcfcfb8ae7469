#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "agent/core/updates/ReleaseSignature.h"

struct MacContext;
class IMacViews;
class TarnwickControl;
namespace tw::net {
class IHttpClient;
}
namespace tw::sys {
class IProgramStarter;
class IWebBrowser;
}  // namespace tw::sys

// What the settings sheet's pages and sheets work on beyond the controller's context: the home page, and
// the update's server, release key, download folder and updater start. Every member must outlive the
// sheet.
struct SettingsServices {
    MacContext& context;
    TarnwickControl& control;
    // The boxes the pages' alerts and questions use; set by the views that build the sheet.
    IMacViews* views = nullptr;
    tw::sys::IWebBrowser* browser = nullptr;
    std::string homePage{};

    // None: the Info page's update sheet says the server cannot be reached.
    tw::net::IHttpClient* http = nullptr;
    tw::update::ReleasePublicKey releaseKey{};
    // The update server's base folder, ending in "/"; a test server shows "Update Test Mode" once.
    std::string updateServer{};
    bool updateTestMode = false;
    std::filesystem::path downloadRoot{};
    tw::sys::IProgramStarter* starter = nullptr;
    // After the updater started: the front-end ends.
    std::function<void()> endForUpdate{};
};
