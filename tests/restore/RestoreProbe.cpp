// A calling program of libTWRestore.so, as the updater is: loads Lib/libTWRestore.so from beside itself,
// binds CreateTWRestore by name and calls every operation through the interface, that is by its slot.
// Prints one line per slot; exits 1 when the library or its export is missing.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "restore/ITWRestore.h"

namespace {

// The names the tests give are ASCII; anything else shows as its code unit.
std::string Text(const char16_t* units) {
    std::string text;
    for (; *units; ++units) {
        if (*units < 0x80) {
            text += static_cast<char>(*units);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(*units));
            text += escaped;
        }
    }
    return text;
}

// The object lives as long as the process, as in the updater.
ITWRestore* restore = nullptr;

}  // namespace

int main() {
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    void* library = ::dlopen((folder / kTWRestoreLibraryPath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("no library: %s\n", ::dlerror());
        return 1;
    }
    const auto create = reinterpret_cast<CreateTWRestoreFunction>(::dlsym(library, kCreateTWRestoreName));
    if (!create) {
        std::printf("no export\n");
        return 1;
    }
    // The library keeps its own device and settings code to itself.
    std::printf("internals exported: %d\n", ::dlsym(library, "_ZN4CLog11getInstanceEv") != nullptr);
    restore = create();
    if (!restore) {
        std::printf("no object\n");
        return 1;
    }
    char16_t name[ITWRestore::kNameUnits];
    std::printf("0 TakeUserInfo: %d\n", restore->TakeUserInfo());
    std::printf("1 RestoreUserInfo: %d\n", restore->RestoreUserInfo());
    restore->GetBluetoothName(name);
    std::printf("2 GetBluetoothName: %s\n", Text(name).c_str());
    restore->GetVolumeName(name);
    std::printf("3 GetVolumeName: %s\n", Text(name).c_str());
    restore->GetExecuteName(name);
    std::printf("4 GetExecuteName: %s\n", Text(name).c_str());
    std::printf("5 IsAutoExec: %d\n", restore->IsAutoExec());
    std::printf("6 IsSkipLog: %d\n", restore->IsSkipLog());
    return 0;
}
