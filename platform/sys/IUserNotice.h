#pragma once

#include <string_view>

namespace tw::sys {

// How a program tells its user something that needs acknowledging: a titled message with only an OK
// button. show() returns once the user has dismissed it (at once where nobody can answer, such as a
// headless program). Implementations are safe to call from any thread.
class IUserNotice {
public:
    enum class Kind { Information, Warning, Error };

    virtual ~IUserNotice() = default;

    virtual void show(Kind kind, std::string_view title, std::string_view text) = 0;
};

}  // namespace tw::sys
