#pragma once

#include <functional>
#include <string_view>

// The update sheet: a message, a progress bar, Do and Cancel.
//
// Threads: every call from the UI thread.
class IUpdateSheetView {
  public:
    // Runs `job` on a thread of its own and then, on the UI thread, what the job returned.
    using Job = std::function<std::function<void()>()>;

    virtual ~IUpdateSheetView() = default;
    virtual void showMessage(std::string_view text) = 0;
    virtual void setButtons(bool doEnabled, bool cancelEnabled) = 0;
    // Also from the background thread.
    virtual void setProgress(int percent) = 0;
    virtual void runInBackground(Job job) = 0;
    virtual void close() = 0;
};
