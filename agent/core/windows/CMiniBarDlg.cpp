#include "agent/core/windows/CMiniBarDlg.h"

#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/windows/SettingsStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/LangLibrary.h"

CMiniBarDlg::CMiniBarDlg(const AgentContext& context, const CForwardingSession& session,
                         std::unique_ptr<IMiniBarView> view)
    : m_context(context), m_session(session), m_view(std::move(view)) {
    Update();
}

void CMiniBarDlg::Update() {
    m_text = FormatLangText(m_context.language.getString(tw::agent::str::kMiniBarGroup),
                            {std::to_string(m_session.SpecialKeyGroup() + 1)});
    if (m_view) {
        m_view->setText(m_text);
    }
}

void CMiniBarDlg::Hide() {
    if (m_view) {
        m_view->hide();
    }
}
