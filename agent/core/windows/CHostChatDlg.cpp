#include "agent/core/windows/CHostChatDlg.h"

#include <chrono>
#include <cstdio>

#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/text/CTextTransfer.h"
#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowHost.h"
#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/settings/WindowPosition.h"

using namespace tw::agent;

namespace {

// The chat window's own texts.
constexpr std::uint32_t kStillSending = 710;
constexpr std::uint32_t kNotConnected = 711;
constexpr std::uint32_t kInputHint = 717;

constexpr auto kStatePeriod = std::chrono::milliseconds(1000);

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

CHostChatDlg::CHostChatDlg(const WindowHost& host, CTextTransfer& transfer, SelectClient selectClient)
    : m_host(host),
      m_transfer(transfer),
      m_selectClient(std::move(selectClient)),
      m_lastState(CHookMgr::kStateConnected) {}

CHostChatDlg::~CHostChatDlg() {
    m_host.timers.Kill(m_timer);
}

std::string CHostChatDlg::LogLine(const std::tm& time, std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%d:%d:%d] ", time.tm_hour, time.tm_min, time.tm_sec);
    return stamp + std::string(text) + "\r\n";
}

void CHostChatDlg::Show() {
    if (!m_view) {
        create();
    }
    m_view->show();
    m_view->focusInput();
}

void CHostChatDlg::create() {
    m_view = m_host.views.createHostChatView(*this);
    CConfigMgr& config = m_host.context.config;
    m_view->setDialogFont(tw::Utf8FromWide(config.GetConfigValueSZ(0, SYSTEM_FontName)),
                          static_cast<int>(config.GetConfigValueDW(0, SYSTEM_FontSize)));
    showConnection(false);
    startTimer();
    const WindowRect rect = m_view->rect();
    const ScreenAreas screens = m_host.views.screenAreas();
    if (const auto place =
            RestoreWindowPosition(kPositionSection, rect.right - rect.left, rect.bottom - rect.top,
                                  screens.primary, screens.virtualScreen)) {
        m_view->move(place->left, place->top);
    }
}

void CHostChatDlg::startTimer() {
    m_timer = m_host.timers.Start(kStatePeriod, [this] { onTimer(); });
}

void CHostChatDlg::onTimer() {
    startTimer();
    const std::uint32_t state = m_host.hookMgr.ConnState(m_host.session.CurrentDongle());
    if (state == m_lastState) {
        return;
    }
    m_lastState = state;
    // Taken from the state itself: flipping a flag on every change would call a client connected after
    // it went from connectable to disconnected.
    m_connected = state == CHookMgr::kStateConnected;
    showConnection(true);
}

void CHostChatDlg::showConnection(bool balloon) {
    const std::string text = m_host.Text(m_connected ? str::kPresenceBalloon : kNotConnected);
    m_view->showState(text, m_connected ? IDB_CHAT_CONNECTED : IDB_CHAT_NOT_CONNECTED, !m_connected);
    if (!balloon) {
        return;
    }
    m_view->showBalloon(IDC_CHAT_STATE, m_host.Text(str::kBalloonTitle), text,
                        m_connected ? BalloonIcon::Information : BalloonIcon::Warning, 0);
    if (m_connected) {
        m_view->showBalloon(IDC_CHAT_INPUT, m_host.Text(str::kBalloonTitle), m_host.Text(kInputHint),
                            BalloonIcon::Information, kHintSeconds);
    }
}

bool CHostChatDlg::OnEnterKey(bool shift) {
    if (shift) {
        return false;
    }
    sendLine();
    return true;
}

void CHostChatDlg::sendLine() {
    const auto stillSending = [this] {
        m_view->showBalloon(IDC_CHAT_LOG, m_host.Text(str::kBalloonTitle), m_host.Text(kStillSending),
                            BalloonIcon::Warning, 0);
    };
    if (m_transfer.IsSendingLine()) {
        stillSending();
        return;
    }
    if (!m_connected) {
        showConnection(true);
        return;
    }
    const std::u16string text = m_view->inputText();
    if (text.size() > kMaxLine) {
        m_host.Message("input overflow", MessageBoxKind::Warning);
        return;
    }
    if (text.empty()) {
        return;
    }
    switch (m_transfer.SendTextExec(text + u"\r\n")) {
        case CTextTransfer::LineStart::Started:
            break;
        case CTextTransfer::LineStart::Busy:
            stillSending();
            return;
        case CTextTransfer::LineStart::NoThread:
            m_host.Message("Fail to create thread for SendTextExec!", MessageBoxKind::Error);
            return;
    }
    m_view->appendLog(LogLine(localNow(), tw::Utf8FromUtf16(text)));
    m_view->clearInput();
    m_view->focusInput();
}

void CHostChatDlg::OnLineSent() {
    if (m_view && !m_closed) {
        m_view->hideBalloon();
    }
}

void CHostChatDlg::OnContextMenu(int box, bool hasSelection) {
    m_view->showContextMenu(
        box, {{ID_CHAT_COPY, "copy(&C)", hasSelection}, {ID_CHAT_PASTE, "paste(&V)", box == IDC_CHAT_INPUT}});
}

void CHostChatDlg::OnMenuCommand(int box, int command) {
    if (command == ID_CHAT_COPY) {
        m_view->copySelection(box);
    } else if (command == ID_CHAT_PASTE && box == IDC_CHAT_INPUT) {
        m_view->pasteInto(box);
    }
}

void CHostChatDlg::OnConnect() {
    const std::uint16_t dongle = m_host.session.CurrentDongle();
    BDAddr address{};
    if (const std::int32_t r = m_host.context.trans.Device_GetBDAddr(dongle, 0, address); r != 0) {
        CLog::getInstance().print(__FILE__, __LINE__, "%s(%d) : *** TRACE *** code = 0x%x!\n", __FILE__,
                                  __LINE__, r);
        return;
    }
    m_selectClient(dongle, address);
}

void CHostChatDlg::OnMinimise() {
    m_view->minimise();
}

void CHostChatDlg::OnClose() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_host.timers.Kill(m_timer);
    SaveWindowPosition(m_view->rect(), kPositionSection);
    m_view->hideBalloon();
    m_view->close();
    m_host.Post(UM_CLIENT_WINDOW_CLOSED, IDD_HOST_CHAT);
}
