#pragma once

#include "agent/core/IAgentViews.h"

// The agent's views for VAAgent, which has none: no main window, no tray icon, no dialog. Messages meant
// for the user go to the log (the front-end shows what the user needs). Without a tray or a window nothing
// can ask for one of the agent's dialogs, so their factories are never reached and make nothing.
class HeadlessAgentViews final : public IAgentViews {
  public:
    void createMainWindow(tw::msg::QueueId, std::string_view, std::string_view) override {}
    void setText(int, std::string_view) override {}
    void hideControl(int) override {}
    void setLabelFont(std::string_view, int) override {}
    void showMainWindow() override {}
    void hideMainWindow() override {}
    bool isMainWindowVisible() const override { return false; }
    WindowRect mainWindowRect() const override { return {}; }
    void moveMainWindow(int, int) override {}
    void centreMainWindow() override {}
    ScreenAreas screenAreas() const override { return {}; }

    bool createTrayIcon(std::string_view, const TrayMenu&) override { return true; }
    void setTrayTooltip(std::string_view) override {}
    void showTrayMenu() override {}
    void removeTrayIcon() override {}
    void showBalloon(std::string_view title, std::string_view text, BalloonIcon, int) override;
    void hideBalloon() override {}
    void showNotice(std::string_view text, int) override;
    void closeNotice() override {}

    // Logged; a question is answered No, which leaves things as they are.
    int messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) override;
    void showAboutBox(std::string_view, std::string_view) override {}
    std::unique_ptr<IDevListView> createDevListView() override { return nullptr; }
    std::unique_ptr<ISpecialKeyView> createSpecialKeyView(ISpecialKeyEvents&) override { return nullptr; }
    std::unique_ptr<ISpckeyListView> createSpckeyListView(ISpckeyListEvents&) override { return nullptr; }
    std::unique_ptr<ISpecialKeyTestView> createSpecialKeyTestView(ISpecialKeyTestEvents&) override {
        return nullptr;
    }
    std::unique_ptr<IPinInputView> createPinInputView() override { return nullptr; }
    std::unique_ptr<IProgView> createProgView(IProgEvents&) override { return nullptr; }
    std::unique_ptr<ISetClientView> createSetClientView(ISetClientEvents&) override { return nullptr; }
    std::unique_ptr<INewBTView> createNewBTView(INewBTEvents&) override { return nullptr; }
    std::unique_ptr<ISetExpertView> createSetExpertView(ISetExpertEvents&) override { return nullptr; }
    std::unique_ptr<IKeyMapView> createKeyMapView(IKeyMapEvents&) override { return nullptr; }
    std::unique_ptr<IHostChatView> createHostChatView(IHostChatEvents&) override { return nullptr; }
    std::u16string clipboardText() const override { return {}; }
    std::unique_ptr<IHotKeyView> createHotKeyView(IHotKeyEvents&) override { return nullptr; }
    std::unique_ptr<ISettingView> createSettingView(ISettingEvents&, ISetExpertEvents&) override {
        return nullptr;
    }
    void endProcess(int exitCode) override;
    std::unique_ptr<IUpdateView> createUpdateView(IMessageWindow&) override { return nullptr; }
    std::unique_ptr<ITickerView> createTickerView(ITickerEvents&) override { return nullptr; }
};
