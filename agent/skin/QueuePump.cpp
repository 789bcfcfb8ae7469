#include "agent/skin/QueuePump.h"

#include <unistd.h>

#include <cstdint>

#include "agent/core/windows/IMessageWindow.h"
#include "platform/msg/MessageRuntime.h"

QueuePump::QueuePump(IMessageWindow& window, tw::msg::MessageRuntime& runtime, tw::sys::IClock& clock)
    : m_window(window),
      m_clock(clock),
      m_fd(runtime.wakeDescriptor(window.Queue())),
      m_notifier(m_fd, QSocketNotifier::Read) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { drain(); });
    QObject::connect(&m_timer, &QTimer::timeout, [this] { drain(); });
    drain();
}

void QueuePump::drain() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read(m_fd, &count, sizeof count);
    m_window.PumpMessages();
    const auto next = m_window.NextTimerDue();
    if (!next) {
        m_timer.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - m_clock.now());
    m_timer.start(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
}
