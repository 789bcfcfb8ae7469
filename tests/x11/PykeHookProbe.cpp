// A second program that loads the hook library as the agent does, calls init, prints its result and,
// with "hold", keeps the library bound until its standard input closes or it is killed. With "capture"
// it also installs the hooks and takes keyboard and pointer, prints "taken", unloads the library at the
// first byte on its standard input, prints "unloaded" and waits for its input to close.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

void waitForInputToClose() {
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto init = reinterpret_cast<std::int32_t (*)(std::uint32_t)>(dlsym(library, "init"));
    auto installHook = reinterpret_cast<std::int32_t (*)(std::uint32_t)>(dlsym(library, "installHook"));
    auto setMode = reinterpret_cast<std::int32_t (*)(std::uint32_t)>(dlsym(library, "setMode"));
    if (init == nullptr || installHook == nullptr || setMode == nullptr) {
        return 2;
    }
    std::printf("%d\n", init(1));
    std::fflush(stdout);
    if (std::strcmp(argv[2], "hold") == 0) {
        waitForInputToClose();
    } else if (std::strcmp(argv[2], "capture") == 0) {
        const bool taken = installHook(2) == 2 && setMode(6) == 6;  // keyboard and mouse capture
        std::printf("%s\n", taken ? "taken" : "refused");
        std::fflush(stdout);
        char c;
        if (read(0, &c, 1) == 1) {
            dlclose(library);
            std::printf("unloaded\n");
            std::fflush(stdout);
        }
        waitForInputToClose();
    }
    return 0;
}
