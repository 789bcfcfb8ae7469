#pragma once

#include <filesystem>

namespace tw::sys {

// Starts another program of ours the way a user opening it would: no arguments, in the given working
// folder, without waiting for it.
class IProgramStarter {
  public:
    virtual ~IProgramStarter() = default;

    // False when the program could not be started.
    virtual bool start(const std::filesystem::path& program, const std::filesystem::path& workingFolder) = 0;
};

}  // namespace tw::sys
