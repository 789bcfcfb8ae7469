#include "agent/core/windows/CMiniBarDlg.h"

#include "agent/core/connection/CHookMgr.h"
#include "agent/core/windows/SettingsStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/base/LangLibrary.h"

CMiniBarDlg::CMiniBarDlg(const AgentContext& context, const CHookMgr& hooks,
                         std::unique_ptr<IMiniBarView> view)
    : m_context(context), m_hooks(hooks), m_view(std::move(view)) {
    Update();
}

void CMiniBarDlg::Update() {
    m_text = FormatLangText(m_context.language.getString(tw::agent::str::kMiniBarGroup),
                            {std::to_string(m_hooks.SpecialKeyGroup() + 1)});
    if (m_view) {
        m_view->setText(m_text);
    }
}

void CMiniBarDlg::Hide() {
    if (m_view) {
        m_view->hide();
    }
}
