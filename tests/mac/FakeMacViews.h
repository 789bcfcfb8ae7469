#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mac/core/IAgentProcess.h"
#include "mac/core/IMacViews.h"

// VAAgent as a flag: start makes it run, stop ends it.
class FakeAgentProcess final : public IAgentProcess {
  public:
    bool running = false;
    std::vector<bool> starts;  // the pairing argument of every start that started it
    int stops = 0;
    int leftoverEnds = 0;

    bool isRunning() override { return running; }
    void start(bool pairing) override {
        if (running) return;
        running = true;
        starts.push_back(pairing);
    }
    void stop() override {
        ++stops;
        running = false;
    }
    void endLeftover() override { ++leftoverEnds; }
};

struct FakeMainWindow final : IMainWindowView {
    std::map<MainText, std::string>& texts;
    bool& shown;
    FakeMainWindow(std::map<MainText, std::string>& t, bool& s) : texts(t), shown(s) {}
    void setText(MainText which, std::string_view text) override { texts[which] = std::string(text); }
    void setLabelFont(std::string_view, int) override {}
    void show() override { shown = true; }
};

struct FakePairingSheet final : IPairingSheetView {
    struct State {
        std::u16string pin;
        bool shown = false;
        bool waiting = false;
        int closes = 0;
    };
    State& s;
    explicit FakePairingSheet(State& state) : s(state) {}
    void setTexts(std::string_view, std::string_view, std::string_view, std::string_view) override {}
    void clearPin() override { s.pin.clear(); }
    std::u16string pin() const override { return s.pin; }
    void setWaiting(bool waiting) override { s.waiting = waiting; }
    void show() override { s.shown = true; }
    void close() override {
        s.shown = false;
        ++s.closes;
    }
};

struct FakeSettingsSheet final : ISettingsSheet {
    struct State {
        std::vector<std::string> titles;
        int loads = 0;
        int saves = 0;
        bool shown = false;
    };
    State& s;
    explicit FakeSettingsSheet(State& state) : s(state) {}
    void setPageTitles(const std::vector<std::string>& titles) override { s.titles = titles; }
    void loadPages() override { ++s.loads; }
    void savePages() override { ++s.saves; }
    void show() override { s.shown = true; }
    void close() override { s.shown = false; }
};

struct FakeTextWindow final : ITextWindowView {
    struct State {
        std::u16string input;
        std::u16string output;
        bool sending = false;
        bool shown = false;
    };
    State& s;
    explicit FakeTextWindow(State& state) : s(state) {}
    std::u16string input() const override { return s.input; }
    void clearInput() override { s.input.clear(); }
    std::u16string output() const override { return s.output; }
    void appendOutput(std::u16string_view text) override { s.output += text; }
    void setSending(bool sending) override { s.sending = sending; }
    void show() override { s.shown = true; }
};

// Records what the controller shows; questions are answered with `answer`.
class FakeMacViews final : public IMacViews {
  public:
    struct FakeMessageWindow final : IMessageWindowView {
        bool& open;
        explicit FakeMessageWindow(bool& o) : open(o) { open = true; }
        void close() override { open = false; }
    };

    std::map<MainText, std::string> mainTexts;
    bool mainShown = false;
    std::vector<std::string> messageTexts;  // what each new message window read from its file
    bool messageOpen = false;
    std::vector<std::string> warning;  // the warning window's three texts
    std::vector<std::string> alerts;
    std::vector<std::string> questions;
    bool answer = true;
    int exitCode = -1;
    FakePairingSheet::State pairing;
    FakeSettingsSheet::State settings;
    FakeTextWindow::State text;
    IPairingEvents* pairingEvents = nullptr;
    ISettingsSheetEvents* settingsEvents = nullptr;
    ITextWindowEvents* textEvents = nullptr;

    std::unique_ptr<IMainWindowView> createMainWindow(IMainWindowEvents&) override {
        return std::make_unique<FakeMainWindow>(mainTexts, mainShown);
    }
    std::unique_ptr<IMessageWindowView> createMessageWindow(const std::filesystem::path& file) override {
        std::ifstream in(file, std::ios::binary);
        messageTexts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return std::make_unique<FakeMessageWindow>(messageOpen);
    }
    void showWarningWindow(std::string_view, std::string_view line1, std::string_view line2,
                           std::string_view line3, std::string_view) override {
        warning = {std::string(line1), std::string(line2), std::string(line3)};
    }
    std::unique_ptr<IPairingSheetView> createPairingSheet(IPairingEvents& events) override {
        pairingEvents = &events;
        return std::make_unique<FakePairingSheet>(pairing);
    }
    std::unique_ptr<ISettingsSheet> createSettingsSheet(ISettingsSheetEvents& events) override {
        settingsEvents = &events;
        return std::make_unique<FakeSettingsSheet>(settings);
    }
    std::unique_ptr<ITextWindowView> createTextWindow(ITextWindowEvents& events) override {
        textEvents = &events;
        return std::make_unique<FakeTextWindow>(text);
    }
    void alert(std::string_view, std::string_view message, std::string_view) override {
        alerts.emplace_back(message);
    }
    bool ask(std::string_view, std::string_view message, std::string_view, std::string_view) override {
        questions.emplace_back(message);
        return answer;
    }
    void endApplication(int code) override { exitCode = code; }
};
