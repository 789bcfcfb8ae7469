#include "agent/core/windows/CTickerDlg.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/IAgentViews.h"
#include "agent/core/updates/UpdateStrings.h"
#include "lib/base/LangLibrary.h"
#include "lib/settings/AppSettings.h"
#include "platform/sys/IWebBrowser.h"

void CTickerDlg::DoModal() {
    const CLangLibrary& language = m_context.language;
    m_links = tw::update::TickerLinks(language);
    TickerWindowTexts texts{language.getString(tw::agent::str::kAppTitle),
                            language.getString(tw::agent::str::kTickerAbout),
                            tw::update::TickerSupportLine(language, CAppSettings(CAppSettings::userFile())),
                            {}};
    for (const tw::update::TickerLink& link : m_links) {
        texts.links.push_back(link.text);
    }
    const auto view = m_views.createTickerView(*this);
    view->setTexts(texts);
    view->runModal();
}

void CTickerDlg::OnLink(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_links.size() || m_links[index].address.empty()) {
        return;
    }
    m_context.browser.open(m_links[index].address);
}
