#pragma once

#include "platform/sys/IUserNotice.h"

// Messages from any thread as Qt message boxes: a worker thread waits until the user has dismissed the
// box, which the Qt thread shows.
class QtUserNotice final : public tw::sys::IUserNotice {
  public:
    void show(Kind kind, std::string_view title, std::string_view text) override;
};
