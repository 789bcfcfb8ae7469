#pragma once

#include <string>
#include <vector>

#include "agent/core/IAgentViews.h"
#include "agent/core/windows/IHostChatView.h"

// A chat window that remembers what the core showed in it; the test types into its input box and calls
// the events as the user's actions would.
class FakeHostChatView final : public IHostChatView {
  public:
    struct Balloon {
        int control;
        std::string title;
        std::string text;
        BalloonIcon icon;
        int seconds;
    };
    struct State {
        std::string text;
        int bitmap = 0;
        bool connectButton = false;
    };

    std::string fontFace;
    int fontSize = 0;
    std::u16string input;
    std::string log;
    State state;
    std::vector<Balloon> balloons;
    bool balloonVisible = false;
    int menuBox = 0;
    std::vector<ChatMenuItem> menu;
    std::vector<std::string> clipboardActions;
    WindowRect window{0, 0, 300, 200};
    bool visible = false;
    bool minimised = false;
    int shows = 0;

    void setDialogFont(std::string_view face, int size) override {
        fontFace = face;
        fontSize = size;
    }
    std::u16string inputText() const override { return input; }
    void clearInput() override { input.clear(); }
    void focusInput() override {}
    void appendLog(std::string_view text) override { log += text; }
    void showState(std::string_view text, int bitmap, bool connectButton) override {
        state = {std::string(text), bitmap, connectButton};
    }
    void showBalloon(int control, std::string_view title, std::string_view text, BalloonIcon icon,
                     int seconds) override {
        balloons.push_back({control, std::string(title), std::string(text), icon, seconds});
        balloonVisible = true;
    }
    void hideBalloon() override { balloonVisible = false; }
    void showContextMenu(int box, const std::vector<ChatMenuItem>& items) override {
        menuBox = box;
        menu = items;
    }
    void copySelection(int box) override { clipboardActions.push_back("copy " + std::to_string(box)); }
    void pasteInto(int box) override { clipboardActions.push_back("paste " + std::to_string(box)); }
    WindowRect rect() const override { return window; }
    void move(int left, int top) override {
        window = {left, top, left + window.right - window.left, top + window.bottom - window.top};
    }
    void show() override {
        visible = true;
        minimised = false;
        ++shows;
    }
    void minimise() override { minimised = true; }
    void close() override { visible = false; }
};
