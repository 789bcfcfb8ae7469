#pragma once

#include <memory>

#include "agent/core/IAgentViews.h"
#include "platform/msg/Message.h"

class QMenu;
class QSystemTrayIcon;
class MainWindowView;
class NoticeWindow;

namespace tw::msg {
class MessageRuntime;
}

// The agent's views in Qt Widgets: the main window, the tray icon (QSystemTrayIcon) with its menu and
// balloons, the notice window, message boxes, the About box, the dialogs and the clipboard.
//
// Threads: the Qt thread only, as IAgentViews says.
class QtAgentViews : public IAgentViews {
  public:
    explicit QtAgentViews(tw::msg::MessageRuntime& runtime);
    ~QtAgentViews() override;

    MainWindowView* mainWindow() const { return m_main.get(); }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    NoticeWindow* noticeWindow() const { return m_notice.get(); }

    void createMainWindow(tw::msg::QueueId queue, std::string_view title,
                          std::string_view aboutText) override;
    void setText(int controlId, std::string_view text) override;
    void hideControl(int controlId) override;
    void setLabelFont(std::string_view face, int size) override;
    void showMainWindow() override;
    void hideMainWindow() override;
    bool isMainWindowVisible() const override;
    WindowRect mainWindowRect() const override;
    void moveMainWindow(int left, int top) override;
    void centreMainWindow() override;
    ScreenAreas screenAreas() const override;

    bool createTrayIcon(std::string_view tooltip, const TrayMenu& menu) override;
    void setTrayTooltip(std::string_view tooltip) override;
    void showTrayMenu() override;
    void removeTrayIcon() override;
    void showBalloon(std::string_view title, std::string_view text, BalloonIcon icon, int seconds) override;
    void hideBalloon() override;

    void showNotice(std::string_view text, int seconds) override;
    void closeNotice() override;

    int messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) override;
    void showAboutBox(std::string_view title, std::string_view text) override;
    std::unique_ptr<IDevListView> createDevListView() override;
    std::unique_ptr<ISpecialKeyView> createSpecialKeyView(ISpecialKeyEvents& events) override;
    std::unique_ptr<ISpckeyListView> createSpckeyListView(ISpckeyListEvents& events) override;
    std::unique_ptr<ISpecialKeyTestView> createSpecialKeyTestView(ISpecialKeyTestEvents& events) override;
    std::unique_ptr<IPinInputView> createPinInputView() override;
    std::unique_ptr<IProgView> createProgView(IProgEvents& events) override;
    std::unique_ptr<ISetClientView> createSetClientView(ISetClientEvents& events) override;
    std::unique_ptr<INewBTView> createNewBTView(INewBTEvents& events) override;
    std::unique_ptr<ISetExpertView> createSetExpertView(ISetExpertEvents& events) override;
    std::unique_ptr<IKeyMapView> createKeyMapView(IKeyMapEvents& events) override;
    std::unique_ptr<IHostChatView> createHostChatView(IHostChatEvents& events) override;

    std::u16string clipboardText() const override;
    std::unique_ptr<IHotKeyView> createHotKeyView(IHotKeyEvents& events) override;
    std::unique_ptr<ILockStateView> createLockStateView() override;
    std::unique_ptr<IMiniBarView> createMiniBarView() override;
    std::unique_ptr<ISettingView> createSettingView(ISettingEvents& events,
                                                    ISetExpertEvents& expert) override;

    void endProcess(int exitCode) override;

    std::unique_ptr<IUpdateView> createUpdateView(IMessageWindow& window) override;
    std::unique_ptr<ITickerView> createTickerView(ITickerEvents& events) override;

  private:
    tw::msg::MessageRuntime& m_runtime;
    tw::msg::QueueId m_queue = tw::msg::kNoQueue;
    std::unique_ptr<MainWindowView> m_main;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<NoticeWindow> m_notice;
};
