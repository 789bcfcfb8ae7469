#pragma once

#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/windows/ITickerView.h"
#include "agent/core/updates/TickerTexts.h"

class IAgentViews;

// The link window, the About window of a Korean system in Japanese: the program's line, the support
// line and up to ten links from the language texts; a link opens its address in the browser.
//
// Threads: the UI thread.
class CTickerDlg final : public ITickerEvents {
  public:
    CTickerDlg(const AgentContext& context, IAgentViews& views) : m_context(context), m_views(views) {}

    void DoModal();
    void OnLink(int index) override;

  private:
    const AgentContext& m_context;
    IAgentViews& m_views;
    std::vector<tw::update::TickerLink> m_links;
};
