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
// the core asked for through endModal, or else with the script's answer. The modeless windows are
// reachable through FakeWindowViews while they exist.

struct FakeSpecialKeyView final : ISpecialKeyView {
    explicit FakeSpecialKeyView(ISpecialKeyEvents& e) : events(e) {}
    ISpecialKeyEvents& events;
    SpecialKeyViewTexts texts;
    std::string font;
    int fontSize = 0;
    std::array<std::string, kSpecialGroups> names;
    std::array<std::array<SpecialKeyCell, tw::keys::kFunctionKeys>, kSpecialGroups> cells;
    std::vector<std::string> balloons;
    std::optional<std::string> presetFile;
    std::vector<std::string> fileFilters;
    std::function<void(FakeSpecialKeyView&)> script;
    std::optional<int> ended;

    void setTexts(const SpecialKeyViewTexts& t) override { texts = t; }
    void setDialogFont(std::string_view face, int size) override {
        font = face;
        fontSize = size;
    }
    void setRowName(int row, std::string_view name) override { names[row] = name; }
    void setCells(int row, const std::array<SpecialKeyCell, tw::keys::kFunctionKeys>& c) override {
        cells[row] = c;
    }
    std::string rowName(int row) const override { return names[row]; }
    void showListBalloon(std::string_view text) override { balloons.emplace_back(text); }
    std::optional<std::string> choosePresetFile(std::string_view filter) override {
        fileFilters.emplace_back(filter);
        return presetFile;
    }
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

struct FakeSpckeyListView final : ISpckeyListView {
    explicit FakeSpckeyListView(ISpckeyListEvents& e) : events(e) {}
    ISpckeyListEvents& events;
    SpckeyListTexts texts;
    std::vector<std::pair<std::string, std::string>> rows;
    int selected = -1;
    std::vector<std::pair<TourTarget, std::string>> balloons;
    bool balloonShown = false;
    bool okClicked = false;
    // The answer when the script does not click OK itself.
    std::function<int(FakeSpckeyListView&)> script;

    void setTexts(const SpckeyListTexts& t) override { texts = t; }
    void setRows(const std::vector<std::pair<std::string, std::string>>& r) override { rows = r; }
    void select(int row) override { selected = row; }
    int selection() const override { return selected; }
    void showTourBalloon(TourTarget target, std::string_view text) override {
        balloons.emplace_back(target, std::string(text));
        balloonShown = true;
    }
    void hideTourBalloon() override { balloonShown = false; }
    void clickOk() override { okClicked = true; }
    int runModal() override {
        const int answer = script ? script(*this) : IDCANCEL;
        return okClicked ? IDOK : answer;
    }
};

struct FakeSpecialKeyTestView final : ISpecialKeyTestView {
    explicit FakeSpecialKeyTestView(ISpecialKeyTestEvents& e) : events(e) {}
    ~FakeSpecialKeyTestView() override {
        if (gone) gone();
    }
    // Tells the factories that the core let the window go.
    std::function<void()> gone;
    ISpecialKeyTestEvents& events;
    SpecialKeyTestTexts texts;
    std::vector<std::string> statuses;
    std::array<std::string, 2> runButtons;
    std::array<std::string, 4> wordDigits;
    int focusedWordField = -1;
    int manualSelections = 0;
    bool shown = false;
    bool closed = false;

    void setTexts(const SpecialKeyTestTexts& t) override {
        texts = t;
        runButtons = {t.start, t.start};
    }
    void setStatus(std::string_view text) override { statuses.emplace_back(text); }
    void selectManualNumber() override { ++manualSelections; }
    void setRunButton(Run run, std::string_view text) override {
        runButtons[run == Run::SpecialKeys ? 0 : 1] = text;
    }
    void setWordDigit(int field, std::string_view hex) override { wordDigits[field] = hex; }
    void focusWordField(int field) override { focusedWordField = field; }
    void show() override { shown = true; }
    void close() override { closed = true; }
};

struct FakePinInputView final : IPinInputView {
    PinInputTexts texts;
    std::string typed;
    std::function<int(FakePinInputView&)> script;
    std::optional<int> ended;

    void setTexts(const PinInputTexts& t) override { texts = t; }
    int runModal() override {
        const int answer = script ? script(*this) : IDCANCEL;
        return ended.value_or(answer);
    }
    void endModal(int result) override { ended = result; }
    std::string pin() const override { return typed; }
};

struct FakeProgView final : IProgView {
    explicit FakeProgView(IProgEvents& e) : events(e) {}
    IProgEvents& events;
    ProgTexts texts;
    int low = -1, high = -1, position = -1;
    std::string remaining;
    std::function<void(FakeProgView&)> script;
    std::optional<int> ended;

    void setTexts(const ProgTexts& t) override { texts = t; }
    void setRange(int l, int h) override {
        low = l;
        high = h;
    }
    void setPosition(int p) override { position = p; }
    void setRemaining(std::string_view text) override { remaining = text; }
    int runModal() override {
        if (script) script(*this);
        return ended.value_or(IDCANCEL);
    }
    void endModal(int result) override { ended = result; }
};

struct FakeSetClientView final : ISetClientView {
    explicit FakeSetClientView(ISetClientEvents& e) : events(e) {}
    ~FakeSetClientView() override {
        if (gone) gone();
    }
    // Tells the factories that the core let the window go.
    std::function<void()> gone;
    ISetClientEvents& events;
    SetClientTexts texts;
    std::string font;
    std::array<ClientSlotView, kClientSlots> slots;
    // What the user has in the fields; setSlot fills them as the window would.
    std::array<std::string, kClientSlots> names;
    std::array<int, kClientSlots> groups{};
    std::array<std::string, kClientSlots> hotkeys;
    std::vector<bool> focusMoves;
    bool shown = false;
    bool closed = false;

    void setTexts(const SetClientTexts& t) override { texts = t; }
    void setDialogFont(std::string_view face, int) override { font = face; }
    void setSlot(int slot, const ClientSlotView& view) override {
        slots[slot] = view;
        names[slot] = view.name;
        groups[slot] = view.configured ? view.group : -1;
        hotkeys[slot] = view.hotkey;
    }
    std::string slotName(int slot) const override { return names[slot]; }
    int slotGroup(int slot) const override { return groups[slot]; }
    void setHotkeyText(int slot, std::string_view text) override { hotkeys[slot] = text; }
    void moveFocus(bool forward) override { focusMoves.push_back(forward); }
    void show() override { shown = true; }
    void close() override { closed = true; }
};

struct FakeNewBTView final : INewBTView {
    explicit FakeNewBTView(INewBTEvents& e) : events(e) {}
    ~FakeNewBTView() override {
        if (gone) gone();
    }
    // Tells the factories that the core let the window go.
    std::function<void()> gone;
    INewBTEvents& events;
    NewBTTexts texts;
    std::string hotkey;
    bool shown = false;

    void setTexts(const NewBTTexts& t) override { texts = t; }
    void setHotkeyText(std::string_view text) override { hotkey = text; }
    void moveFocus(bool) override {}
    void show() override { shown = true; }
    void close() override {}
};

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

// The factories' side: the scripts the modal windows run, and the modeless windows that exist.
class FakeWindowViews {
  public:
    std::function<void(FakeSpecialKeyView&)> specialKeyScript;
    std::function<int(FakeSpckeyListView&)> spckeyScript;
    std::function<int(FakePinInputView&)> pinScript;
    std::function<void(FakeProgView&)> progScript;
    std::function<void(FakeSetExpertView&)> expertScript;
    int specialKeyWindows = 0;
    int pinWindows = 0;
    int progWindows = 0;

    // The live modeless windows, null while there is none.
    FakeSpecialKeyTestView* specialKeyTest() const { return m_test; }
    FakeSetClientView* setClient() const { return m_setClient; }
    FakeNewBTView* newClient() const { return m_newClient; }

    std::unique_ptr<ISpecialKeyView> specialKey(ISpecialKeyEvents& events) {
        ++specialKeyWindows;
        auto view = std::make_unique<FakeSpecialKeyView>(events);
        view->script = specialKeyScript;
        return view;
    }
    std::unique_ptr<ISpckeyListView> spckeyList(ISpckeyListEvents& events) {
        auto view = std::make_unique<FakeSpckeyListView>(events);
        view->script = spckeyScript;
        return view;
    }
    std::unique_ptr<ISpecialKeyTestView> specialKeyTest(ISpecialKeyTestEvents& events) {
        return track<FakeSpecialKeyTestView>(m_test, events);
    }
    std::unique_ptr<IPinInputView> pinInput() {
        ++pinWindows;
        auto view = std::make_unique<FakePinInputView>();
        view->script = pinScript;
        return view;
    }
    std::unique_ptr<IProgView> prog(IProgEvents& events) {
        ++progWindows;
        auto view = std::make_unique<FakeProgView>(events);
        view->script = progScript;
        return view;
    }
    std::unique_ptr<ISetClientView> setClient(ISetClientEvents& events) {
        return track<FakeSetClientView>(m_setClient, events);
    }
    std::unique_ptr<INewBTView> newClient(INewBTEvents& events) {
        return track<FakeNewBTView>(m_newClient, events);
    }
    std::unique_ptr<ISetExpertView> setExpert(ISetExpertEvents& events) {
        auto view = std::make_unique<FakeSetExpertView>(events);
        view->script = expertScript;
        return view;
    }

  private:
    template <typename View, typename Events>
    std::unique_ptr<View> track(View*& live, Events& events) {
        auto view = std::make_unique<View>(events);
        live = view.get();
        view->gone = [&live] { live = nullptr; };
        return view;
    }

    FakeSpecialKeyTestView* m_test = nullptr;
    FakeSetClientView* m_setClient = nullptr;
    FakeNewBTView* m_newClient = nullptr;
};
