#include "platform/sys/LogindPowerEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tw::sys {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

// sd-bus gives its next deadline as an absolute monotonic time in microseconds; poll wants the rest.
int pollTimeout(sd_bus* bus) {
    std::uint64_t due = 0;
    if (sd_bus_get_timeout(bus, &due) < 0 || due == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + now.tv_nsec / 1000;
    return due <= nowUs ? 0 : static_cast<int>((due - nowUs + 999) / 1000);
}

bool logindIsThere(sd_bus* bus) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", kLogind);
    if (r >= 0) {
        r = sd_bus_message_read(reply, "b", &owned);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r >= 0 && owned != 0;
}

}  // namespace

struct LogindPowerEvents::Signal {
    static int prepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
        int sleeping = 0;
        if (sd_bus_message_read(message, "b", &sleeping) >= 0) {
            static_cast<LogindPowerEvents*>(self)->onPrepareForSleep(sleeping != 0);
        }
        return 0;
    }
};

LogindPowerEvents::~LogindPowerEvents() {
    stop();
}

bool LogindPowerEvents::start(Listener listener) {
    if (m_thread.joinable()) {
        return false;
    }
    // Honours DBUS_SYSTEM_BUS_ADDRESS, which is how tests bring a private bus.
    if (sd_bus_open_system(&m_bus) < 0 || !logindIsThere(m_bus) ||
        sd_bus_match_signal(m_bus, &m_match, kLogind, kLogindPath, kManager, "PrepareForSleep",
                            &Signal::prepareForSleep, this) < 0) {
        release();
        return false;
    }
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        release();
        return false;
    }
    m_listener = std::move(listener);
    takeInhibitor();
    m_thread = std::thread(&LogindPowerEvents::run, this);
    return true;
}

void LogindPowerEvents::stop() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    release();
}

void LogindPowerEvents::release() {
    releaseInhibitor();
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
        m_stopFd = -1;
    }
    m_match = sd_bus_slot_unref(m_match);
    m_bus = sd_bus_flush_close_unref(m_bus);
}

void LogindPowerEvents::suspendHandled() {
    releaseInhibitor();
}

void LogindPowerEvents::takeInhibitor() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int fd = -1;
    // A delay lock: logind waits for its release, at most its InhibitDelayMaxSec, before sleeping.
    if (sd_bus_call_method(m_bus, kLogind, kLogindPath, kManager, "Inhibit", &error, &reply, "ssss", "sleep",
                           "VandroAir", "Power off the Tarnwick dongles", "delay") >= 0 &&
        sd_bus_message_read(reply, "h", &fd) >= 0) {
        // The descriptor belongs to the message; keep a copy of our own.
        fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    } else {
        fd = -1;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    std::lock_guard guard(m_inhibitorLock);
    if (m_inhibitor >= 0) {
        ::close(m_inhibitor);
    }
    m_inhibitor = fd;
}

void LogindPowerEvents::releaseInhibitor() {
    std::lock_guard guard(m_inhibitorLock);
    if (m_inhibitor >= 0) {
        ::close(m_inhibitor);
        m_inhibitor = -1;
    }
}

void LogindPowerEvents::onPrepareForSleep(bool sleeping) {
    if (sleeping) {
        m_listener(Event::Suspend);
    } else {
        takeInhibitor();
        m_listener(Event::Resume);
    }
}

void LogindPowerEvents::run() {
    pthread_setname_np(pthread_self(), "tw-logind");
    for (;;) {
        int r = 0;
        while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
        }
        if (r < 0) {
            return;  // the bus went away; no more power events
        }
        pollfd fds[2] = {{sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0},
                         {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, pollTimeout(m_bus)) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
    }
}

}  // namespace tw::sys
