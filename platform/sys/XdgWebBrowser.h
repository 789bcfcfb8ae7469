#pragma once

#include "platform/sys/IWebBrowser.h"

namespace tw::sys {

// The desktop's browser through xdg-open. Only http and https addresses are passed on, as one argument
// and never through a shell, so an address cannot start anything but the browser.
class XdgWebBrowser final : public IWebBrowser {
  public:
    bool open(std::string_view address) override;
};

}  // namespace tw::sys
