#pragma once

#include <string_view>

// What the settings pages and sheets show the user besides their own controls, named by IDS_ text names:
// alerts with an OK button, Yes/No questions and the message window. A name the texts lack is shown as
// it stands.
//
// Threads: the UI thread.
class ISheetPrompts {
  public:
    virtual ~ISheetPrompts() = default;
    virtual void alert(std::string_view name) = 0;
    // True for Yes.
    virtual bool ask(std::string_view name) = 0;
    virtual void openMessage(std::string_view name) = 0;
    virtual void closeMessage() = 0;
};
