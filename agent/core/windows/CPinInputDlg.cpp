#include "agent/core/windows/CPinInputDlg.h"

#include "agent/core/windows/WindowStrings.h"

using namespace tw::agent;

std::optional<std::string> CPinInputDlg::DoModal() {
    m_view = m_host.views.createPinInputView();
    m_view->setTexts({m_host.Text(str::kPinCaption), m_host.Text(str::kPinPrompt), m_host.Text(str::kOk),
                      m_host.Text(str::kCancel)});
    const int result = m_view->runModal();
    std::optional<std::string> pin;
    if (result == IDOK) pin = m_view->pin();
    m_view.reset();
    return pin;
}

void CPinInputDlg::Close() {
    if (m_view) m_view->endModal(IDCANCEL);
}
