#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "restore/ITWRestore.h"
#include "tests/updater/UpdaterRig.h"
#include "updater/core/IUpdateView.h"
#include "updater/core/UpdateProcedure.h"
#include "updater/core/UpdaterTexts.h"

// What the procedure showed, in order: "status N", "box N", "retry?"; the log as one text.
struct RecordingView final : tw::updater::IUpdateView {
    std::vector<std::string> shown;
    std::string logText;
    std::deque<bool> retryAnswers;  // Cancel once they run out
    bool buttonsEnabled = false;
    bool closed = false;
    int upper = -1;

    void log(std::string_view text) override { logText += text; }
    void lowerBar(int) override {}
    std::function<void(int)> onStatus;  // called as each status line is shown
    void status(int number, std::string_view) override {
        shown.push_back("status " + std::to_string(number));
        if (onStatus) onStatus(number);
    }
    void clearLog() override { logText.clear(); }
    void box(int number, std::string_view) override { shown.push_back("box " + std::to_string(number)); }
    bool askRetry(std::string_view) override {
        shown.push_back("retry?");
        if (retryAnswers.empty()) return false;
        const bool answer = retryAnswers.front();
        retryAnswers.pop_front();
        return answer;
    }
    void upperBar(int percent) override { upper = percent; }
    void setButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void closeWindow() override { closed = true; }

    bool saw(const std::string& what) const { return std::find(shown.begin(), shown.end(), what) != shown.end(); }
    int count(std::string_view what) const {
        int n = 0;
        for (std::size_t at = logText.find(what); at != std::string::npos; at = logText.find(what, at + 1)) ++n;
        return n;
    }
};

// A restore object that records its calls.
struct RecordingRestore final : ITWRestore {
    std::vector<std::string> calls;
    bool restores = true;
    bool TakeUserInfo() override {
        calls.push_back("take");
        return true;
    }
    bool RestoreUserInfo() override {
        calls.push_back("restore");
        return restores;
    }
    void GetBluetoothName(char16_t* buffer) override { fill(buffer, u"Desk Dongle"); }
    void GetVolumeName(char16_t* buffer) override { fill(buffer, u"Tarnwick"); }
    void GetExecuteName(char16_t* buffer) override { fill(buffer, u"VandroAir"); }
    bool IsAutoExec() override { return false; }
    bool IsSkipLog() override { return true; }
    static void fill(char16_t* buffer, std::u16string_view text) {
        std::fill_n(buffer, kNameUnits, u'\0');
        std::copy(text.begin(), text.end(), buffer);
    }
};

// The updater's texts, read from the source tree's language folder.
struct SourceTexts : tw::updater::UpdaterTexts {
    SourceTexts() { EXPECT_TRUE(load(TW_SOURCE_DIR)); }
};

// What the procedure runs on: a virtual dongle bus on virtual time whose disks are the process's, the
// image object, the texts, and the sample package in a scratch folder.
struct UpdaterParts {
    SimRig rig;
    tw::sim::SimDiskPort disks{rig.bus};
    CountingRandom random;
    CUpdateImage image{rig.devices, rig.clock, random};
    SourceTexts texts;
    TempFolder temp;

    UpdaterParts() {
        tw::disk::setProcessDiskPort(&disks);
        tw::updater::sample::writeSamplePackage(temp.path());
    }
    ~UpdaterParts() { tw::disk::setProcessDiskPort(nullptr); }
};
