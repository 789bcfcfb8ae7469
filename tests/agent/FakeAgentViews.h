#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agent/core/IAgentViews.h"
#include "tests/agent/FakeHostChatView.h"
#include "tests/agent/FakeSettingsViews.h"
#include "tests/agent/FakeWindowViews.h"

// Views that only remember what the core asked of them, answer message boxes from a script (OK, or Yes
// for questions, when nothing is scripted) and end no process.
class FakeAgentViews final : public IAgentViews {
  public:
    struct Balloon {
        std::string title;
        std::string text;
        BalloonIcon icon;
        int seconds;
    };
    struct Box {
        std::string text;
        std::string title;
        MessageBoxKind kind;
    };

    // State the test looks at.
    bool windowCreated = false;
    std::string aboutText;
    std::map<int, std::string> texts;
    std::vector<int> hiddenControls;
    std::string fontFace;
    int fontSize = 0;
    bool visible = false;
    int shows = 0;
    WindowRect window{0, 0, 400, 300};
    bool centred = false;
    ScreenAreas screens{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};

    bool trayAvailable = true;
    int trayAttempts = 0;
    bool trayShown = false;
    TrayMenu trayMenu;
    std::string tooltip;
    int trayMenuShows = 0;
    std::vector<Balloon> balloons;
    bool balloonVisible = false;

    std::vector<std::string> notices;
    bool noticeOpen = false;
    std::vector<Box> boxes;
    std::deque<int> answers;
    std::vector<std::string> aboutBoxes;

    std::vector<std::string> devListItems;
    int devListAnswer = IDOK;
    int devListSelection = 0;

    std::u16string clipboard;
    // The chat window the core made last, and what the user does in it.
    FakeHostChatView* chat = nullptr;
    IHostChatEvents* chatEvents = nullptr;

    int exitCode = -1;

    std::string text(int id) const {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    bool boxShown(const std::string& text) const {
        for (const Box& box : boxes) {
            if (box.text == text) return true;
        }
        return false;
    }

    void createMainWindow(tw::msg::QueueId, std::string_view, std::string_view about) override {
        windowCreated = true;
        aboutText = about;
    }
    void setText(int controlId, std::string_view text) override { texts[controlId] = text; }
    void hideControl(int controlId) override { hiddenControls.push_back(controlId); }
    void setLabelFont(std::string_view face, int size) override {
        fontFace = face;
        fontSize = size;
    }
    void showMainWindow() override {
        visible = true;
        ++shows;
    }
    void hideMainWindow() override { visible = false; }
    bool isMainWindowVisible() const override { return visible; }
    WindowRect mainWindowRect() const override { return window; }
    void moveMainWindow(int left, int top) override {
        window = {left, top, left + window.right - window.left, top + window.bottom - window.top};
    }
    void centreMainWindow() override { centred = true; }
    ScreenAreas screenAreas() const override { return screens; }

    bool createTrayIcon(std::string_view tip, const TrayMenu& menu) override {
        ++trayAttempts;
        trayShown = trayAvailable;
        tooltip = tip;
        trayMenu = menu;
        return trayAvailable;
    }
    void setTrayTooltip(std::string_view tip) override { tooltip = tip; }
    void showTrayMenu() override { ++trayMenuShows; }
    void removeTrayIcon() override { trayShown = false; }
    void showBalloon(std::string_view title, std::string_view text, BalloonIcon icon, int seconds) override {
        balloons.push_back({std::string(title), std::string(text), icon, seconds});
        balloonVisible = true;
    }
    void hideBalloon() override { balloonVisible = false; }

    void showNotice(std::string_view text, int) override {
        notices.emplace_back(text);
        noticeOpen = true;
    }
    void closeNotice() override { noticeOpen = false; }

    int messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) override {
        boxes.push_back({std::string(text), std::string(title), kind});
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return kind == MessageBoxKind::YesNoQuestion ? IDYES : IDOK;
    }
    void showAboutBox(std::string_view, std::string_view text) override { aboutBoxes.emplace_back(text); }

    class DevList final : public IDevListView {
      public:
        explicit DevList(FakeAgentViews& views) : m_views(views) {}
        void setItems(const std::vector<std::string>& names, int) override { m_views.devListItems = names; }
        int runModal() override { return m_views.devListAnswer; }
        int selection() const override { return m_views.devListSelection; }

      private:
        FakeAgentViews& m_views;
    };
    std::unique_ptr<IDevListView> createDevListView() override { return std::make_unique<DevList>(*this); }

    FakeWindowViews windows;
    std::unique_ptr<ISpecialKeyView> createSpecialKeyView(ISpecialKeyEvents& e) override {
        return windows.specialKey(e);
    }
    std::unique_ptr<ISpckeyListView> createSpckeyListView(ISpckeyListEvents& e) override {
        return windows.spckeyList(e);
    }
    std::unique_ptr<ISpecialKeyTestView> createSpecialKeyTestView(ISpecialKeyTestEvents& e) override {
        return windows.specialKeyTest(e);
    }
    std::unique_ptr<IPinInputView> createPinInputView() override { return windows.pinInput(); }
    std::unique_ptr<IProgView> createProgView(IProgEvents& e) override { return windows.prog(e); }
    std::unique_ptr<ISetClientView> createSetClientView(ISetClientEvents& e) override {
        return windows.setClient(e);
    }
    std::unique_ptr<INewBTView> createNewBTView(INewBTEvents& e) override { return windows.newClient(e); }
    std::unique_ptr<ISetExpertView> createSetExpertView(ISetExpertEvents& e) override {
        return windows.setExpert(e);
    }
    std::unique_ptr<IHostChatView> createHostChatView(IHostChatEvents& events) override {
        auto view = std::make_unique<FakeHostChatView>();
        chat = view.get();
        chatEvents = &events;
        return view;
    }
    std::u16string clipboardText() const override { return clipboard; }
    FakeSettingsViews settings;
    std::unique_ptr<IKeyMapView> createKeyMapView(IKeyMapEvents& e) override { return settings.keyMap(e); }
    std::unique_ptr<IHotKeyView> createHotKeyView(IHotKeyEvents& e) override { return settings.hotKey(e); }
    std::unique_ptr<ISettingView> createSettingView(ISettingEvents& e, ISetExpertEvents& x) override {
        return settings.setting(e, x);
    }

    void endProcess(int code) override { exitCode = code; }

    // The update dialog: what it shows, and a test's hand that runs it (`whileOpen` is called with the
    // dialog's window until the dialog ends; without one the dialog ends at once with IDCANCEL).
    struct UpdateDialog {
        std::string status;
        std::vector<std::string> statuses;
        std::vector<int> progress;
        bool updateButton = false;
        bool cancelEnabled = true;
        bool open = false;
        int result = 0;
        IMessageWindow* window = nullptr;
    };
    UpdateDialog update;
    std::function<void(IMessageWindow&)> whileUpdateOpen;

    class UpdateView final : public IUpdateView {
      public:
        UpdateView(FakeAgentViews& views, IMessageWindow& window) : m_views(views), m_window(window) {}
        void setTexts(const UpdateTexts&) override {}
        void setFont(std::string_view, int) override {}
        void setStatus(std::string_view text) override {
            m_views.update.status = text;
            m_views.update.statuses.emplace_back(text);
        }
        void setProgress(int percent) override { m_views.update.progress.push_back(percent); }
        void showUpdateButton(bool show) override { m_views.update.updateButton = show; }
        void enableCancel(bool enable) override { m_views.update.cancelEnabled = enable; }
        int runModal() override {
            m_views.update.open = true;
            m_views.update.result = IDCANCEL;
            m_views.update.window = &m_window;
            if (m_views.whileUpdateOpen) m_views.whileUpdateOpen(m_window);
            m_views.update.open = false;
            m_views.update.window = nullptr;
            return m_views.update.result;
        }
        void endModal(int result) override {
            m_views.update.open = false;
            m_views.update.result = result;
        }

      private:
        FakeAgentViews& m_views;
        IMessageWindow& m_window;
    };
    std::unique_ptr<IUpdateView> createUpdateView(IMessageWindow& window) override {
        update = {};
        return std::make_unique<UpdateView>(*this, window);
    }

    // The link window: its texts, and the links the test clicks while it is open.
    TickerWindowTexts ticker;
    std::vector<int> tickerClicks;
    class TickerView final : public ITickerView {
      public:
        TickerView(FakeAgentViews& views, ITickerEvents& events) : m_views(views), m_events(events) {}
        void setTexts(const TickerWindowTexts& texts) override { m_views.ticker = texts; }
        void runModal() override {
            for (int link : m_views.tickerClicks) m_events.OnLink(link);
        }

      private:
        FakeAgentViews& m_views;
        ITickerEvents& m_events;
    };
    std::unique_ptr<ITickerView> createTickerView(ITickerEvents& events) override {
        return std::make_unique<TickerView>(*this, events);
    }
};
