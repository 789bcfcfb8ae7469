#pragma once

#include <deque>
#include <string>
#include <vector>

#include "mac/core/ISheetPrompts.h"

// Records what the pages show and answers their questions from a list (No when it runs out).
class RecordingPrompts final : public ISheetPrompts {
  public:
    void alert(std::string_view name) override { shown.emplace_back(name); }
    bool ask(std::string_view name) override {
        shown.emplace_back(name);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void openMessage(std::string_view name) override { shown.emplace_back(name); }
    void closeMessage() override { shown.emplace_back("closeMessage"); }

    std::deque<bool> answers;
    std::vector<std::string> shown;
};
