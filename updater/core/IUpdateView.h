#pragma once

#include <string_view>

#include "updater/core/IUpdateReport.h"

namespace tw::updater {

// What the update procedure shows its user: the window (or the console) behind a port, so the procedure
// runs headless in tests. Texts come resolved in the system's language, with their numbers for those who
// record them. Called on the worker's thread; box() and askRetry() return once the user has answered.
class IUpdateView : public IUpdateReport {
public:
    // The status line; number 0 with an empty text empties it.
    virtual void status(int number, std::string_view text) = 0;
    virtual void clearLog() = 0;
    // A modal message with an OK button.
    virtual void box(int number, std::string_view text) = 0;
    // A modal Retry/Cancel question; true for Retry.
    virtual bool askRetry(std::string_view text) = 0;
    // Overall progress, 0 to 100.
    virtual void upperBar(int percent) = 0;
    // Start and Exit.
    virtual void setButtonsEnabled(bool enabled) = 0;
    // Ends the program after a successful run.
    virtual void closeWindow() = 0;
};

}  // namespace tw::updater
