#pragma once

#include <string>
#include <vector>

// The settings sheet as the controller drives it. The controller opens it after it has stopped the agent
// and read the configuration, and on OK saves the pages and the configuration and starts the agent again.
// Its pages (Basic, Expert, Input, Info) load and save themselves; whoever builds the sheet composes them.
class ISettingsSheetEvents {
  public:
    virtual ~ISettingsSheetEvents() = default;
    virtual void OnSetSucc() = 0;  // OK
    virtual void OnSetFail() = 0;  // Cancel
};

class ISettingsSheet {
  public:
    virtual ~ISettingsSheet() = default;
    // The page titles in order; the controller gives them before the first show.
    virtual void setPageTitles(const std::vector<std::string>& titles) = 0;
    // Every page reads its values from the configuration (device 0).
    virtual void loadPages() = 0;
    // Every page writes its values into the configuration, in the order Basic, Expert, Input, Info; the
    // controller then saves the configuration.
    virtual void savePages() = 0;
    // Modal to the main window; OK and Cancel reach the events.
    virtual void show() = 0;
    virtual void close() = 0;
};
