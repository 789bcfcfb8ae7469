#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mac/core/IMacViews.h"
#include "mac/core/MacContext.h"
#include "mac/core/TarnwickControl.h"

namespace tw::sys {
class IUserNotice;
}

// TarnwickMac as an application: the program's start (the dongle, its configuration, the language) and
// the controller with its main window.
class TarnwickAppDelegate {
  public:
    // The key map is made once the configuration is read, as its format is a setting.
    using KeyMapSource = std::function<IKeyMap*()>;

    // Texts are looked for in the language folders of `programFolder`; `sessionLanguage` ("jp" or "en") is
    // the one the alert of a missing dongle is shown in, before the configuration names one.
    TarnwickAppDelegate(MacContext& context, IMacViews& views, tw::sys::IUserNotice& notice,
                        std::filesystem::path programFolder, std::string sessionLanguage,
                        KeyMapSource keyMap = {});

    // Starts the program. The exit code when it ends at once (no dongle, no texts); none when the
    // application runs on with the controller.
    std::optional<int> launch();

    // The language the texts are shown in: "jp" or "en".
    const std::string& language() const { return m_language; }
    TarnwickControl* controller() { return m_controller.get(); }

  private:
    bool loadTexts(const std::string& language);

    MacContext& m_context;
    IMacViews& m_views;
    tw::sys::IUserNotice& m_notice;
    const std::filesystem::path m_programFolder;
    std::string m_language;
    KeyMapSource m_keyMap;
    std::unique_ptr<TarnwickControl> m_controller;
};
