#include "mac/core/AgentProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>

#include "lib/base/CLog.h"
#include "platform/sys/IClock.h"
#include "platform/sys/NamedLock.h"

extern char** environ;

namespace {

// The process id recorded in the agent's lock file; 0 when there is none.
pid_t recordedOwner(const std::filesystem::path& lockFile) {
    std::ifstream file(lockFile);
    long pid = 0;
    if (!(file >> pid) || pid <= 1) return 0;
    return static_cast<pid_t>(pid);
}

}  // namespace

AgentProcess::AgentProcess(std::filesystem::path program, std::filesystem::path lockFile,
                           tw::sys::IClock& clock)
    : m_program(std::move(program)), m_lockFile(std::move(lockFile)), m_clock(clock) {}

AgentProcess::~AgentProcess() {
    stop();
}

bool AgentProcess::childRunning() {
    if (m_child <= 0) return false;
    int status = 0;
    if (::waitpid(m_child, &status, WNOHANG) == 0) return true;
    m_child = -1;
    return false;
}

bool AgentProcess::isRunning() {
    return childRunning() || tw::sys::NamedLock::isHeldElsewhere(m_lockFile.string());
}

void AgentProcess::start(bool pairing) {
    if (childRunning()) return;
    std::string program = m_program.string();
    std::string pairingArgument = "--pairing";
    char* argv[] = {program.data(), pairing ? pairingArgument.data() : nullptr, nullptr};
    pid_t pid = -1;
    if (const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Cannot start %s (error %d).\n",
                                  program.c_str(), error);
        return;
    }
    m_child = pid;
}

template <typename Exited>
void AgentProcess::end(pid_t pid, Exited exited) {
    ::kill(pid, SIGTERM);
    const auto deadline = m_clock.now() + std::chrono::milliseconds(kPatienceMs);
    while (!exited()) {
        if (m_clock.now() >= deadline) {
            CLog::getInstance().print(__FILE__, __LINE__, "%z2[WARNING] The agent %d did not end; killed.\n",
                                      static_cast<int>(pid));
            ::kill(pid, SIGKILL);
            return;
        }
        m_clock.sleepFor(std::chrono::milliseconds(10));
    }
}

void AgentProcess::stop() {
    if (!childRunning()) return;
    const pid_t child = m_child;
    end(child, [this] { return !childRunning(); });
    if (childRunning()) {
        int status = 0;
        ::waitpid(child, &status, 0);
        m_child = -1;
    }
}

void AgentProcess::endLeftover() {
    const std::string lock = m_lockFile.string();
    if (!tw::sys::NamedLock::isHeldElsewhere(lock)) return;
    const pid_t owner = recordedOwner(m_lockFile);
    if (owner == 0 || owner == m_child) return;
    end(owner, [&lock] { return !tw::sys::NamedLock::isHeldElsewhere(lock); });
}
