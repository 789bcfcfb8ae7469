#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/core/IAgentViews.h"

// Recording views of the settings windows. A modal window runs the test's script for it (the script acts
// as the user: it calls the window's events and looks at what the window shows) and ends with what the
// core asked for through endModal, or else IDCANCEL.

struct FakeKeyMapView final : IKeyMapView {
    explicit FakeKeyMapView(IKeyMapEvents& e) : events(e) {}
    IKeyMapEvents& events;
    KeyMapTexts texts;
    std::vector<std::string> clients;
    int client = -1;
    std::vector<std::string> fixed;
    bool fromList = false;
    std::string source;
    std::string replacement;
    std::vector<Field> focusMoves;
    std::vector<KeyMapRow> rows;
    int selected = -1;
    bool deleteEnabled = false;
    std::function<void(FakeKeyMapView&)> script;
    std::optional<int> ended;

    void setTexts(const KeyMapTexts& t) override { texts = t; }
    void setDialogFont(std::string_view, int) override {}
    void setClients(const std::vector<std::string>& names, int s) override {
        clients = names;
        client = s;
    }
    void setFixedList(const std::vector<std::string>& t, int) override { fixed = t; }
    void setReplacementFromList(bool on) override { fromList = on; }
    void setFieldText(Field field, std::string_view text) override {
        (field == Field::Source ? source : replacement) = text;
    }
    void focusAfter(Field field, bool) override { focusMoves.push_back(field); }
    void setRows(const std::vector<KeyMapRow>& r) override {
        rows = r;
        selected = -1;
    }
    void selectRow(int row) override { selected = row; }
    void setDeleteEnabled(bool on) override { deleteEnabled = on; }
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

// The factories' side: the script each window gets when it is made.
struct FakeSettingsViews {
    std::function<void(FakeKeyMapView&)> keyMapScript;
    int keyMapRuns = 0;

    std::unique_ptr<IKeyMapView> keyMap(IKeyMapEvents& events) {
        auto view = std::make_unique<FakeKeyMapView>(events);
        view->script = keyMapScript;
        ++keyMapRuns;
        return view;
    }
};
