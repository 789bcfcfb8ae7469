#pragma once

#include <memory>
#include <string>

#include "agent/core/AgentContext.h"
#include "agent/core/windows/IHiddenPanelViews.h"

class CForwardingSession;

// The mini bar (dialog 200), made once when forwarding first starts and never shown: it names the
// special-key group of the client being driven, "Ctrl+1" to "Ctrl+4".
//
// Threads: UI thread only.
class CMiniBarDlg {
  public:
    // `view` may be null (a front-end without the window).
    CMiniBarDlg(const AgentContext& context, const CForwardingSession& session, std::unique_ptr<IMiniBarView> view);

    // Takes the current client's group from the hook manager.
    void Update();
    void Hide();
    const std::string& Text() const { return m_text; }

  private:
    AgentContext m_context;
    const CForwardingSession& m_session;
    std::unique_ptr<IMiniBarView> m_view;
    std::string m_text;
};
