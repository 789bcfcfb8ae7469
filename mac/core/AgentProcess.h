#pragma once

#include <sys/types.h>

#include <filesystem>

#include "mac/core/IAgentProcess.h"

namespace tw::sys {
class IClock;
}

// VAAgent as a child process: posix_spawn of the program file beside the front-end, ended with SIGTERM.
// An agent that has not ended after kPatience is killed, as the dongle must be free for what follows.
// Only processes that hold the agent's lock file, or this front-end's own child, are ever signalled.
class AgentProcess final : public IAgentProcess {
  public:
    static constexpr auto kPatienceMs = 3000;

    AgentProcess(std::filesystem::path program, std::filesystem::path lockFile, tw::sys::IClock& clock);
    ~AgentProcess() override;
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    bool isRunning() override;
    void start(bool pairing) override;
    void stop() override;
    void endLeftover() override;

  private:
    bool childRunning();
    // SIGTERM, then the wait for `exited`, then SIGKILL.
    template <typename Exited>
    void end(pid_t pid, Exited exited);

    const std::filesystem::path m_program;
    const std::filesystem::path m_lockFile;
    tw::sys::IClock& m_clock;
    pid_t m_child = -1;
};
