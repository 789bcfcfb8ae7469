#pragma once

#include <ostream>
#include <string_view>

#include "platform/sys/IUserNotice.h"

namespace tw::twctl {

// The library's user messages, as lines on twctl's error stream.
class StreamNotice final : public tw::sys::IUserNotice {
public:
    explicit StreamNotice(std::ostream& err) : m_err(err) {}
    void show(Kind, std::string_view, std::string_view text) override { m_err << "twctl: " << text << "\n"; }

private:
    std::ostream& m_err;
};

}  // namespace tw::twctl
