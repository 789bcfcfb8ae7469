#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IAgentViews;

// The dongle list dialog: with several dongles attached, the user picks the one to connect a client to,
// by each dongle's configured name; the first is selected at the start.
class CDevListDlg {
  public:
    CDevListDlg(IAgentViews& views, std::vector<std::string> names)
        : m_views(views), m_names(std::move(names)) {}

    // The chosen dongle; none when the user cancelled.
    std::optional<std::uint16_t> DoModal();

  private:
    IAgentViews& m_views;
    std::vector<std::string> m_names;
};
