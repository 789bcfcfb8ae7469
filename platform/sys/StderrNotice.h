#pragma once

#include "platform/sys/IUserNotice.h"

namespace tw::sys {

// The notice of headless programs: writes the message to standard error and returns at once, since
// nobody is there to dismiss it.
class StderrNotice final : public IUserNotice {
public:
    void show(Kind kind, std::string_view title, std::string_view text) override;
};

}  // namespace tw::sys
