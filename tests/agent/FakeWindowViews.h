#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/core/IAgentViews.h"

// Recording views of the windows the main window opens. A modal window runs the test's script for it
// (the script acts as the user: it calls the window's events, moves time on, answers) and ends with what
// the core asked for through endModal, or else with the script's answer.

struct FakeSetExpertView final : ISetExpertView {
    explicit FakeSetExpertView(ISetExpertEvents& e) : events(e) {}
    ISetExpertEvents& events;
    SetExpertTexts texts;
    std::string name;
    std::uint32_t function = 0;
    std::function<void(FakeSetExpertView&)> script;
    std::optional<int> ended;

    void setTexts(const SetExpertTexts& t) override { texts = t; }
    void setName(std::string_view n) override { name = n; }
    void setFunction(std::uint32_t f) override { function = f; }
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

// The factories' side: the scripts the modal windows run.
class FakeWindowViews {
  public:
    std::function<void(FakeSetExpertView&)> expertScript;

    std::unique_ptr<ISetExpertView> setExpert(ISetExpertEvents& events) {
        auto view = std::make_unique<FakeSetExpertView>(events);
        view->script = expertScript;
        return view;
    }
};
