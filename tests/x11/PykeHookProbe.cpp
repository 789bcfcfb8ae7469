// A second program that loads the hook library as the agent does, calls init, prints its result and,
// with "hold", keeps the library bound until its standard input closes or it is killed.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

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
    if (init == nullptr) {
        return 2;
    }
    std::printf("%d\n", init(1));
    std::fflush(stdout);
    if (std::strcmp(argv[2], "hold") == 0) {
        char c;
        while (read(0, &c, 1) > 0) {
        }
    }
    return 0;
}
