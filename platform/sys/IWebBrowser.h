#pragma once

#include <string_view>

namespace tw::sys {

// Shows a web address in the user's browser.
class IWebBrowser {
  public:
    virtual ~IWebBrowser() = default;

    // False when no browser could be started. Returns without waiting for the browser.
    virtual bool open(std::string_view address) = 0;
};

}  // namespace tw::sys
