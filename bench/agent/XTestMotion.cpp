// Moves the pointer by XTest relative motion at a steady rate, as a fast mouse would, for the motion
// benchmark (motion-1khz.sh):
//   xtest_motion RATE COUNT
// sends COUNT moves, one every 1/RATE s on absolute deadlines, and prints what it sent:
//   sent dx=SUM dy=SUM moves=COUNT seconds=S late=N
// (late: moves that left more than one period after their deadline). The steps go round a short cycle in
// both directions, all smaller than the four pixels the pointer's sensitivity would scale.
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

}  // namespace

int main(int argc, char** argv) {
    const long rate = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (rate <= 0 || count <= 0) {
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
