#include "agent/core/windows/CDevListDlg.h"

#include "agent/core/IAgentViews.h"

std::optional<std::uint16_t> CDevListDlg::DoModal() {
    auto view = m_views.createDevListView();
    view->setItems(m_names, 0);
    if (view->runModal() != IDOK) {
        return std::nullopt;
    }
    const int chosen = view->selection();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= m_names.size()) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(chosen);
}
