#include "agent/skin/QtAgentViews.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstdlib>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/skin/AboutBox.h"
#include "agent/skin/AppIcon.h"
#include "agent/skin/DevListView.h"
#include "agent/skin/HostChatView.h"
#include "agent/skin/HotKeyView.h"
#include "agent/skin/KeyMapView.h"
#include "agent/skin/LockStateView.h"
#include "agent/skin/MainWindowView.h"
#include "agent/skin/MiniBarView.h"
#include "agent/skin/NewBTView.h"
#include "agent/skin/NoticeWindow.h"
#include "agent/skin/PinInputView.h"
#include "agent/skin/ProgView.h"
#include "agent/skin/QtText.h"
#include "agent/skin/SetClientView.h"
#include "agent/skin/SetExpertView.h"
#include "agent/skin/SettingView.h"
#include "agent/skin/SpckeyListView.h"
#include "agent/skin/SpecialKeyTestView.h"
#include "agent/skin/SpecialKeyView.h"
#include "agent/skin/TickerView.h"
#include "agent/skin/UpdateView.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

namespace {

WindowRect rectOf(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

}  // namespace

QtAgentViews::QtAgentViews(tw::msg::MessageRuntime& runtime) : m_runtime(runtime) {}

QtAgentViews::~QtAgentViews() = default;

void QtAgentViews::createMainWindow(tw::msg::QueueId queue, std::string_view title,
                                    std::string_view aboutText) {
    m_queue = queue;
    m_main = std::make_unique<MainWindowView>(m_runtime, m_queue, qt(title), qt(aboutText));
    m_main->setWindowIcon(appIcon());
}

void QtAgentViews::setText(int controlId, std::string_view text) {
    if (QLabel* label = m_main ? m_main->label(controlId) : nullptr) {
        label->setText(qt(text));
    }
}

void QtAgentViews::hideControl(int controlId) {
    if (QLabel* label = m_main ? m_main->label(controlId) : nullptr) {
        label->hide();
    }
}

void QtAgentViews::setLabelFont(std::string_view face, int size) {
    if (m_main) {
        m_main->setLabelFont(qt(face), size);
    }
}

void QtAgentViews::showMainWindow() {
    if (m_main) {
        m_main->show();
        m_main->raise();
        m_main->activateWindow();
    }
}

void QtAgentViews::hideMainWindow() {
    if (m_main) {
        m_main->hide();
    }
}

bool QtAgentViews::isMainWindowVisible() const {
    return m_main && m_main->isVisible();
}

WindowRect QtAgentViews::mainWindowRect() const {
    if (!m_main) {
        return {};
    }
    m_main->ensurePolished();
    m_main->adjustSize();
    return rectOf(m_main->frameGeometry());
}

void QtAgentViews::moveMainWindow(int left, int top) {
    if (m_main) {
        m_main->move(left, top);
    }
}

void QtAgentViews::centreMainWindow() {
    if (!m_main) {
        return;
    }
    m_main->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_main->move(screen->availableGeometry().center() - m_main->rect().center());
    }
}

ScreenAreas QtAgentViews::screenAreas() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return {rectOf(screen->geometry()), rectOf(screen->virtualGeometry())};
}

bool QtAgentViews::createTrayIcon(std::string_view tooltip, const TrayMenu& menu) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (!m_tray) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QString::number(menu.resourceId));
        for (const TrayMenu::Item& item : menu.items) {
            QAction* action = m_menu->addAction(qt(item.text));
            action->setObjectName(QString::number(item.command));
            const int command = item.command;
            QObject::connect(action, &QAction::triggered,
                             [this, command] { m_runtime.post(m_queue, WM_COMMAND, command); });
        }
        m_tray = std::make_unique<QSystemTrayIcon>(appIcon());
        m_tray->setContextMenu(m_menu.get());
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 m_runtime.post(m_queue, UM_TRAY_NOTIFY, 0, reason);
                             }
                         });
    }
    m_tray->setToolTip(qt(tooltip));
    m_tray->show();
    return true;
}

void QtAgentViews::setTrayTooltip(std::string_view tooltip) {
    if (m_tray) {
        m_tray->setToolTip(qt(tooltip));
    }
}

void QtAgentViews::showTrayMenu() {
    if (m_menu) {
        m_menu->popup(QCursor::pos());
    }
}

void QtAgentViews::removeTrayIcon() {
    if (m_tray) {
        m_tray->hide();
    }
}

void QtAgentViews::showBalloon(std::string_view title, std::string_view text, BalloonIcon icon, int seconds) {
    if (!m_tray) {
        return;
    }
    const auto kind = icon == BalloonIcon::Warning       ? QSystemTrayIcon::Warning
                      : icon == BalloonIcon::Information ? QSystemTrayIcon::Information
                                                         : QSystemTrayIcon::NoIcon;
    m_tray->showMessage(qt(title), qt(text), kind, seconds * 1000);
}

void QtAgentViews::hideBalloon() {
    if (m_tray) {
        // A message without title and text takes the shown one away.
        m_tray->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
    }
}

void QtAgentViews::showNotice(std::string_view text, int seconds) {
    if (!m_notice) {
        m_notice = std::make_unique<NoticeWindow>();
    }
    m_notice->showText(qt(text), seconds);
}

void QtAgentViews::closeNotice() {
    if (m_notice) {
        m_notice->hide();
    }
}

int QtAgentViews::messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) {
    QMessageBox box;
    box.setObjectName("messageBox");
    box.setWindowTitle(qt(title));
    box.setText(qt(text));
    switch (kind) {
        case MessageBoxKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageBoxKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageBoxKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageBoxKind::YesNoQuestion:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.exec();
    return IDOK;
}

void QtAgentViews::showAboutBox(std::string_view title, std::string_view text) {
    AboutBox box(qt(title), qt(text));
    box.exec();
}

std::unique_ptr<IDevListView> QtAgentViews::createDevListView() {
    return std::make_unique<DevListView>();
}

std::unique_ptr<ISpecialKeyView> QtAgentViews::createSpecialKeyView(ISpecialKeyEvents& events) {
    return std::make_unique<SpecialKeyView>(events);
}

std::unique_ptr<ISpckeyListView> QtAgentViews::createSpckeyListView(ISpckeyListEvents& events) {
    return std::make_unique<SpckeyListView>(events);
}

std::unique_ptr<ISpecialKeyTestView> QtAgentViews::createSpecialKeyTestView(ISpecialKeyTestEvents& events) {
    return std::make_unique<SpecialKeyTestView>(events);
}

std::unique_ptr<IPinInputView> QtAgentViews::createPinInputView() {
    return std::make_unique<PinInputView>();
}

std::unique_ptr<IProgView> QtAgentViews::createProgView(IProgEvents& events) {
    return std::make_unique<ProgView>(events);
}

std::unique_ptr<ISetClientView> QtAgentViews::createSetClientView(ISetClientEvents& events) {
    return std::make_unique<SetClientView>(events);
}

std::unique_ptr<INewBTView> QtAgentViews::createNewBTView(INewBTEvents& events) {
    return std::make_unique<NewBTView>(events);
}

std::unique_ptr<ISetExpertView> QtAgentViews::createSetExpertView(ISetExpertEvents& events) {
    return std::make_unique<SetExpertView>(events);
}

std::unique_ptr<IHostChatView> QtAgentViews::createHostChatView(IHostChatEvents& events) {
    return std::make_unique<HostChatView>(events);
}

std::u16string QtAgentViews::clipboardText() const {
    // Plain text only: an image or other data without a text form gives nothing.
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdU16String();
}

std::unique_ptr<IKeyMapView> QtAgentViews::createKeyMapView(IKeyMapEvents& events) {
    return std::make_unique<KeyMapView>(events);
}

std::unique_ptr<IHotKeyView> QtAgentViews::createHotKeyView(IHotKeyEvents& events) {
    return std::make_unique<HotKeyView>(events);
}

std::unique_ptr<ILockStateView> QtAgentViews::createLockStateView() {
    return std::make_unique<LockStateView>();
}

std::unique_ptr<IMiniBarView> QtAgentViews::createMiniBarView() {
    return std::make_unique<MiniBarView>();
}

std::unique_ptr<ISettingView> QtAgentViews::createSettingView(ISettingEvents& events,
                                                              ISetExpertEvents& expert) {
    return std::make_unique<SettingView>(events, expert);
}

void QtAgentViews::endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

std::unique_ptr<IUpdateView> QtAgentViews::createUpdateView(IMessageWindow& window) {
    return std::make_unique<UpdateView>(m_runtime, window);
}

std::unique_ptr<ITickerView> QtAgentViews::createTickerView(ITickerEvents& events) {
    return std::make_unique<TickerView>(events);
}
