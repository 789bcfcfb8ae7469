// Moves the pointer by XTest relative motion at a steady rate, as a fast mouse would, for the motion
// benchmark (motion-1khz.sh):
//   xtest_motion RATE COUNT
// waits until another client holds the pointer (the agent's grab: from then on every move is taken), sends
// COUNT moves, one every 1/RATE s on absolute deadlines, and prints what it sent:
//   sent dx=SUM dy=SUM moves=COUNT seconds=S late=N
// (late: moves that left more than one period after their deadline). With COUNT 0 it only waits. The
// steps go round a short cycle in both directions, all smaller than the four pixels the pointer's
// sensitivity would scale.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/sys/RealClock.h"
#include "platform/x11/XConnection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kSteps[][2] = {{1, -1}, {2, 1}, {-1, 2}, {3, -3}, {1, 1}, {-2, 1}, {1, 0}, {0, -2}};
constexpr auto kGrabPatience = std::chrono::seconds(20);
// Out of step with the agent's own retries of a refused grab.
constexpr auto kGrabRetry = std::chrono::milliseconds(23);

// A probe that finds the pointer free holds it for a moment; a grab the agent is refused meanwhile it tries
// again.
bool pointerHeldElsewhere(Display* display) {
    const int result = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return result == AlreadyGrabbed;
}

}  // namespace

int main(int argc, char** argv) {
    const long rate = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (rate <= 0 || count < 0) {
        std::fprintf(stderr, "usage: xtest_motion RATE COUNT\n");
        return 2;
    }
    const auto connection = tw::x11::XConnection::open();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!connection || !XTestQueryExtension(connection->display(), &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xtest_motion: no X display with XTEST\n");
        return 1;
    }
    Display* display = connection->display();
    tw::sys::RealClock clock;
    const auto patience = clock.now() + kGrabPatience;
    while (!pointerHeldElsewhere(display)) {
        if (clock.now() > patience) {
            std::fprintf(stderr, "xtest_motion: nobody took the pointer\n");
            return 1;
        }
        clock.sleepFor(kGrabRetry);
    }
    if (count == 0) return 0;
    const auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
    const auto start = clock.now();
    long dx = 0;
    long dy = 0;
    long late = 0;
    for (long i = 0; i < count; ++i) {
        const auto deadline = start + i * period;
        clock.sleepUntil(deadline);
        if (clock.now() - deadline > period) ++late;
        const auto& step = kSteps[i % std::size(kSteps)];
        XTestFakeRelativeMotionEvent(display, step[0], step[1], CurrentTime);
        XFlush(display);
        dx += step[0];
        dy += step[1];
    }
    XSync(display, False);
    const double seconds = std::chrono::duration<double>(clock.now() - start).count();
    std::printf("sent dx=%ld dy=%ld moves=%ld seconds=%.3f late=%ld\n", dx, dy, count, seconds, late);
    return 0;
}
