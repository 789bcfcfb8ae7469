// A stand-in for logind on a private system bus, for the agent's tests: it owns org.freedesktop.login1
// on the bus DBUS_SYSTEM_BUS_ADDRESS names, hands out delay inhibitors (a pipe whose other end it keeps,
// so it sees when one is released) and announces sleep and wake-up when told on its standard input:
//   sleep    PrepareForSleep(true), then waits up to 5 s for every inhibitor to be released
//   wake     PrepareForSleep(false)
// It prints "ready" once it owns the name, "slept released" or "slept timeout" after a sleep, and ends
// at the end of its input.
#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<int> g_inhibitors;  // our ends of the handed-out pipes

int inhibit(sd_bus_message* message, void*, sd_bus_error*) {
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    if (sd_bus_message_read(message, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -errno;
    g_inhibitors.push_back(ends[0]);
    const int r = sd_bus_reply_method_return(message, "h", ends[1]);
    ::close(ends[1]);
    return r;
}

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
    SD_BUS_VTABLE_END,
};

void serve(sd_bus* bus, int timeoutMs) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    pollfd fd{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0};
    ::poll(&fd, 1, timeoutMs);
    while (sd_bus_process(bus, nullptr) > 0) {
    }
}

// An inhibitor is released when the agent closes its end: our end then reads end of file.
bool allReleased() {
    for (int fd : g_inhibitors) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) != 1) return false;
    }
    return true;
}

}  // namespace

int main() {
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_open_system(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 kManager, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0) {
        std::fprintf(stderr, "fake logind: no system bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        // Whatever sd-bus has read already is handled before waiting for more.
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        pollfd fds[2] = {{0, POLLIN, 0}, {sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}};
        ::poll(fds, 2, -1);
        if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) continue;
        // One command a read: a test writes one line and waits for its answer.
        char line[64] = {};
        if (::read(0, line, sizeof line - 1) <= 0) break;
        const bool sleeping = std::strncmp(line, "sleep", 5) == 0;
        if (!sleeping && std::strncmp(line, "wake", 4) != 0) continue;
        sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "PrepareForSleep", "b", sleeping ? 1 : 0);
        sd_bus_flush(bus);
        if (sleeping) {
            bool released = false;
            for (int waited = 0; waited < 5000 && !(released = allReleased()); waited += 10) serve(bus, 10);
            for (int fd : g_inhibitors) ::close(fd);
            g_inhibitors.clear();
            std::printf(released ? "slept released\n" : "slept timeout\n");
            std::fflush(stdout);
        }
    }
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
    return 0;
}
