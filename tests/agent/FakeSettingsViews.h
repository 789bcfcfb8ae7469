#pragma once

#include <functional>
#include <map>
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

struct FakeHotKeyView final : IHotKeyView {
    explicit FakeHotKeyView(IHotKeyEvents& e) : events(e) {}
    IHotKeyEvents& events;
    std::string name;
    std::string disconnect;
    bool disconnectUse = false;
    bool disconnectEnabled = false;
    std::function<void(FakeHotKeyView&)> script;
    std::optional<int> ended;

    void setTexts(const HotKeyTexts&) override {}
    void setDialogFont(std::string_view, int) override {}
    void setFieldText(Field field, std::string_view text) override {
        (field == Field::Name ? name : disconnect) = text;
    }
    void setDisconnectUse(bool on) override { disconnectUse = on; }
    void setDisconnectEnabled(bool on) override { disconnectEnabled = on; }
    void focusAfter(Field, bool) override {}
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

struct FakeSettingView final : ISettingView, ISetExpertPage {
    FakeSettingView(ISettingEvents& e, ISetExpertEvents& x) : events(e), expert(x) {}
    ISettingEvents& events;
    ISetExpertEvents& expert;
    std::vector<std::string> dongles;
    SettingsPage page = SettingsPage::Basic;
    std::string title;
    std::map<std::pair<SettingsPage, int>, bool> checked;
    std::map<std::pair<SettingsPage, int>, std::string> texts;
    std::map<std::pair<SettingsPage, int>, bool> enabled;
    int slider = 0;
    std::string expertName;
    std::optional<std::string> installFolder;
    std::function<void(FakeSettingView&)> script;
    std::optional<int> ended;

    void setTexts(const SettingTexts&) override {}
    void setDialogFont(std::string_view, int) override {}
    void setDongles(const std::vector<std::string>& names, int) override { dongles = names; }
    void showPage(SettingsPage p, std::string_view t) override {
        page = p;
        title = t;
    }
    void setChecked(SettingsPage p, int id, bool on) override { checked[{p, id}] = on; }
    void setText(SettingsPage p, int id, std::string_view text) override { texts[{p, id}] = text; }
    void setEnabled(SettingsPage p, int id, bool on) override { enabled[{p, id}] = on; }
    void setSlider(int position) override { slider = position; }
    ISetExpertPage& expertPage() override { return *this; }
    void setTexts(const SetExpertTexts&) override {}
    void setName(std::string_view name) override { expertName = name; }
    void setFunction(std::uint32_t) override {}
    std::optional<std::string> askInstallFolder(std::string_view) override { return installFolder; }
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

// The factories' side: the script each window gets when it is made.
struct FakeSettingsViews {
    std::function<void(FakeKeyMapView&)> keyMapScript;
    std::function<void(FakeHotKeyView&)> hotKeyScript;
    std::function<void(FakeSettingView&)> settingScript;
    int keyMapRuns = 0;

    std::unique_ptr<IKeyMapView> keyMap(IKeyMapEvents& events) {
        auto view = std::make_unique<FakeKeyMapView>(events);
        view->script = keyMapScript;
        ++keyMapRuns;
        return view;
    }
    std::unique_ptr<IHotKeyView> hotKey(IHotKeyEvents& events) {
        auto view = std::make_unique<FakeHotKeyView>(events);
        view->script = hotKeyScript;
        return view;
    }
    std::unique_ptr<ISettingView> setting(ISettingEvents& events, ISetExpertEvents& expert) {
        auto view = std::make_unique<FakeSettingView>(events, expert);
        view->script = settingScript;
        return view;
    }
};
