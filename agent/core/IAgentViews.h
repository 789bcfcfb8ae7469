#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "agent/core/windows/IHiddenPanelViews.h"
#include "agent/core/windows/IHostChatView.h"
#include "agent/core/windows/IHotKeyView.h"
#include "agent/core/windows/IKeyMapView.h"
#include "agent/core/windows/IMessageWindow.h"
#include "agent/core/windows/INewBTView.h"
#include "agent/core/windows/IPinInputView.h"
#include "agent/core/windows/IProgView.h"
#include "agent/core/windows/ISetClientView.h"
#include "agent/core/windows/ISetExpertView.h"
#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/ISpckeyListView.h"
#include "agent/core/windows/ISpecialKeyTestView.h"
#include "agent/core/windows/ISpecialKeyView.h"
#include "agent/core/windows/ITickerView.h"
#include "agent/core/updates/IUpdateView.h"
#include "agent/core/TrayMenu.h"
#include "lib/settings/WindowPosition.h"
#include "platform/msg/Message.h"

// The views of the agent as its toolkit-free core sees them: the main window (dialog 102) with its labels,
// the tray icon with its menu and balloons, the notice window, message boxes, the About box and the
// dialogs the main window opens. A dialog is a logic class of the core and a view it asks the port for
// (create...View), so a new window adds one view interface and one factory method here.
//
// Threads: every call comes from the UI thread, the thread that runs the toolkit's event loop. What the
// user does reaches the core as posted messages to the main window's queue (WM_COMMAND with the command
// or button identifier, WM_SYSCOMMAND with IDM_ABOUT, UM_TRAY_NOTIFY for a click on the tray icon).

// Answers and kinds of message boxes, in the window system's numbering.
enum class MessageBoxKind { Information, Warning, Error, YesNoQuestion };
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class BalloonIcon { None, Information, Warning };

// The primary screen and the whole virtual screen (all monitors), for placing the main window.
struct ScreenAreas {
    WindowRect primary;
    WindowRect virtualScreen;
};

// The dongle list dialog (CDevListDlg): a combo box of the attached dongles' names.
class IDevListView {
  public:
    virtual ~IDevListView() = default;
    virtual void setItems(const std::vector<std::string>& names, int selected) = 0;
    // Runs the dialog modally: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual int selection() const = 0;
};

class IAgentViews {
  public:
    virtual ~IAgentViews() = default;

    // --- Main window ---
    // Made hidden; what the user does is posted to `queue`. The system-menu About item (IDM_ABOUT) carries
    // `aboutText` unless it is empty.
    virtual void createMainWindow(tw::msg::QueueId queue, std::string_view title,
                                  std::string_view aboutText) = 0;
    virtual void setText(int controlId, std::string_view text) = 0;
    virtual void hideControl(int controlId) = 0;
    // Normal weight for the client-name labels, bold for the status labels.
    virtual void setLabelFont(std::string_view face, int size) = 0;
    // Shown and hidden with the animation to and from the tray.
    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;
    virtual bool isMainWindowVisible() const = 0;
    virtual WindowRect mainWindowRect() const = 0;
    virtual void moveMainWindow(int left, int top) = 0;
    virtual void centreMainWindow() = 0;
    virtual ScreenAreas screenAreas() const = 0;

    // --- Tray icon ---
    // False while the desktop has no tray to put it in (the core tries again later).
    virtual bool createTrayIcon(std::string_view tooltip, const TrayMenu& menu) = 0;
    virtual void setTrayTooltip(std::string_view tooltip) = 0;
    virtual void showTrayMenu() = 0;
    virtual void removeTrayIcon() = 0;
    // The core hides a balloon itself after its time; `seconds` lets a view that needs one time it too.
    virtual void showBalloon(std::string_view title, std::string_view text, BalloonIcon icon,
                             int seconds) = 0;
    virtual void hideBalloon() = 0;

    // --- Notice window: a small window without buttons; 0 seconds keeps it until closed ---
    virtual void showNotice(std::string_view text, int seconds) = 0;
    virtual void closeNotice() = 0;

    // --- Modal boxes; posted messages are still handled while they are open ---
    virtual int messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) = 0;
    virtual void showAboutBox(std::string_view title, std::string_view text) = 0;
    virtual std::unique_ptr<IDevListView> createDevListView() = 0;
    // The windows the main window opens; what the user does in them reaches `events`.
    virtual std::unique_ptr<ISpecialKeyView> createSpecialKeyView(ISpecialKeyEvents& events) = 0;
    virtual std::unique_ptr<ISpckeyListView> createSpckeyListView(ISpckeyListEvents& events) = 0;
    virtual std::unique_ptr<ISpecialKeyTestView> createSpecialKeyTestView(ISpecialKeyTestEvents& events) = 0;
    virtual std::unique_ptr<IPinInputView> createPinInputView() = 0;
    virtual std::unique_ptr<IProgView> createProgView(IProgEvents& events) = 0;
    virtual std::unique_ptr<ISetClientView> createSetClientView(ISetClientEvents& events) = 0;
    virtual std::unique_ptr<INewBTView> createNewBTView(INewBTEvents& events) = 0;
    virtual std::unique_ptr<ISetExpertView> createSetExpertView(ISetExpertEvents& events) = 0;
    virtual std::unique_ptr<IKeyMapView> createKeyMapView(IKeyMapEvents& events) = 0;
    // The chat window; what the user does in it reaches `events`.
    virtual std::unique_ptr<IHostChatView> createHostChatView(IHostChatEvents& events) = 0;

    // --- Clipboard ---
    // Its text; empty when it holds none (nothing, or only an image).
    virtual std::u16string clipboardText() const = 0;
    virtual std::unique_ptr<IHotKeyView> createHotKeyView(IHotKeyEvents& events) = 0;
    // The settings window; its Expert page reports to `expert`.
    virtual std::unique_ptr<ISettingView> createSettingView(ISettingEvents& events, ISetExpertEvents& expert) = 0;

    // --- The process ---
    // Ends the process at once with the code: no window is destroyed any more, no thread is waited for.
    virtual void endProcess(int exitCode) = 0;

    // --- The update dialog and the link window ---
    // The update dialog's view drains `window`'s queue while it runs and posts what the user does there.
    virtual std::unique_ptr<IUpdateView> createUpdateView(IMessageWindow& window) = 0;
    virtual std::unique_ptr<ITickerView> createTickerView(ITickerEvents& events) = 0;

    // --- The hidden lock-state window and mini bar; a front-end without them makes none ---
    virtual std::unique_ptr<ILockStateView> createLockStateView() { return nullptr; }
    virtual std::unique_ptr<IMiniBarView> createMiniBarView() { return nullptr; }
};
