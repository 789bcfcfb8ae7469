#include "agent/skin/QuitOnSignal.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "agent/core/AgentMessages.h"
#include "platform/msg/MessageRuntime.h"

namespace {

sigset_t quitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void QuitOnSignal::Block() {
    const sigset_t signals = quitSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

QuitOnSignal::QuitOnSignal(tw::msg::MessageRuntime& runtime, tw::msg::QueueId window)
    : m_fd([] {
          const sigset_t signals = quitSignals();
          return ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
      }()),
      m_notifier(m_fd, QSocketNotifier::Read) {
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this, &runtime, window] {
        signalfd_siginfo info{};
        while (::read(m_fd, &info, sizeof info) == sizeof info) {
            runtime.post(window, tw::agent::UM_QUIT);
        }
    });
}

QuitOnSignal::~QuitOnSignal() {
    ::close(m_fd);
}
