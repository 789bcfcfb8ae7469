#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/IRandomSource.h"

namespace tw::sys {

namespace {

class SystemRandom final : public IRandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
            if (got > 0) {
                done += static_cast<std::size_t>(got);
            } else if (errno != EINTR) {
                // Without the kernel's source there is nothing safe to draw an identity from.
                std::abort();
            }
        }
    }
};

}  // namespace

IRandomSource& systemRandom() {
    static SystemRandom* const source = new SystemRandom;  // never destroyed
    return *source;
}

}  // namespace tw::sys
