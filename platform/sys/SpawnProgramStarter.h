#pragma once

#include "platform/sys/IProgramStarter.h"

namespace tw::sys {

// posix_spawn of the program file itself (never through a shell or a search of PATH), with the caller's
// environment. The child is reaped on a thread of its own, so no zombie waits for a caller that carries on.
class SpawnProgramStarter final : public IProgramStarter {
  public:
    bool start(const std::filesystem::path& program, const std::filesystem::path& workingFolder) override;
};

}  // namespace tw::sys
