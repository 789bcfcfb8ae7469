// A stand-in for libTWRestore.so with the same export and interface, steered by the environment:
// TW_FAKE_RESTORE_LOG (a file each call appends its name to), TW_FAKE_RESTORE_AUTOEXEC=1,
// TW_FAKE_RESTORE_FAIL=1 (RestoreUserInfo fails), TW_FAKE_RESTORE_VOLUME (the volume name).
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "restore/ITWRestore.h"

namespace {

bool flag(const char* name) {
    const char* value = std::getenv(name);
    return value && std::string_view(value) == "1";
}

void fill(char16_t* buffer, std::string_view ascii) {
    for (std::size_t i = 0; i < ITWRestore::kNameUnits; ++i) buffer[i] = i < ascii.size() ? ascii[i] : u'\0';
    buffer[ITWRestore::kNameUnits - 1] = u'\0';
}

class FakeRestore final : public ITWRestore {
public:
    bool TakeUserInfo() override { return record("take"); }
    bool RestoreUserInfo() override { return record("restore") && !flag("TW_FAKE_RESTORE_FAIL"); }
    void GetBluetoothName(char16_t* buffer) override { fill(buffer, "Fake Dongle"); }
    void GetVolumeName(char16_t* buffer) override {
        const char* volume = std::getenv("TW_FAKE_RESTORE_VOLUME");
        fill(buffer, volume ? volume : "Tarnwick");
    }
    void GetExecuteName(char16_t* buffer) override { fill(buffer, "VandroAir"); }
    bool IsAutoExec() override { return flag("TW_FAKE_RESTORE_AUTOEXEC"); }
    bool IsSkipLog() override { return true; }

private:
    static bool record(const char* call) {
        if (const char* log = std::getenv("TW_FAKE_RESTORE_LOG")) std::ofstream(log, std::ios::app) << call << "\n";
        return true;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) ITWRestore* CreateTWRestore() {
    static FakeRestore restore;
    return &restore;
}
