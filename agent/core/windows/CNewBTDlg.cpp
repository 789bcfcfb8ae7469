#include "agent/core/windows/CNewBTDlg.h"

#include "agent/core/hotkeys/HotkeyCapture.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/Utf8Text.h"

using namespace tw::agent;

CNewBTDlg::CNewBTDlg(const WindowHost& host, std::function<void()> closed)
    : m_host(host), m_closed(std::move(closed)) {}

CNewBTDlg::~CNewBTDlg() {
    if (m_view) m_view->close();
}

void CNewBTDlg::Show() {
    if (!m_view) {
        m_view = m_host.views.createNewBTView(*this);
        m_view->setTexts({m_host.Text(str::kNewClientCaption), m_host.Text(str::kDeviceNameCaption),
                          m_host.Text(str::kHotkeyCaption), m_host.Text(str::kOk),
                          m_host.Text(str::kCancel)});
    }
    m_view->show();
}

void CNewBTDlg::OnHotkeyKey(tw::input::ScanCode key, std::uint32_t modifiers) {
    const HotkeyCapture capture = captureHotkey(key, modifiers, m_host.context.keyboard);
    if (capture.kind == HotkeyCapture::Kind::Text) m_view->setHotkeyText(tw::Utf8FromWide(capture.text));
    if (capture.kind == HotkeyCapture::Kind::FocusNext) m_view->moveFocus(true);
    if (capture.kind == HotkeyCapture::Kind::FocusPrevious) m_view->moveFocus(false);
}

void CNewBTDlg::OnClose() {
    if (m_closed) m_closed();
}
