#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw::sys {

// The user's list of programs started with the session, by entry name. A program and its arguments are
// given apart so the adapter quotes them for its own command-line rules: a folder name never splits
// into arguments or reaches a shell.
class IAutoStart {
  public:
    virtual ~IAutoStart() = default;

    virtual bool isRegistered(std::string_view name) const = 0;
    // Creates or replaces the entry. False when it could not be written or the name cannot name an entry.
    virtual bool add(std::string_view name, const std::filesystem::path& program,
                     const std::vector<std::string>& arguments) = 0;
    // True only when an entry existed and is gone.
    virtual bool remove(std::string_view name) = 0;
};

}  // namespace tw::sys
