#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/device/HIDTrans.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/TWDevice.h"
#include "lib/flash/TkAccessMemory.h"
#include "platform/sys/FakeClock.h"
#include "platform/sys/IUserNotice.h"
#include "sim/SimBus.h"

// One virtual dongle on virtual time for the whole fuzzing process, opened, its flash layout read, and
// the program's folders in a temporary home. Each input starts with the configuration file removed, so
// a run depends on its input alone.
struct FuzzDongle {
    struct QuietNotice final : tw::sys::IUserNotice {
        void show(Kind, std::string_view, std::string_view) override {}
    };

    tw::sys::FakeClock clock;
    tw::sim::SimBus bus{clock};
    tw::sim::SimDongle& dongle = bus.addDongle();
    std::unique_ptr<tw::hid::IHidPort> port = bus.hidPort();
    CTWDevice devices;
    CTkAccMem memory{devices};
    QuietNotice notice;
    CLangLibrary language;

    static FuzzDongle& get() {
        static FuzzDongle* const instance = new FuzzDongle;  // lives as long as the fuzzing process
        return *instance;
    }

    std::uint32_t userStart() const { return dongle.options().flash.userEnd - 16384; }
    // User area n (1 to 4) is user block n - 1.
    void writeBlock(int block, std::span<const std::uint8_t> bytes) {
        std::string padded(4096, '\0');
        padded.replace(0, std::min<std::size_t>(bytes.size(), 4096),
                       reinterpret_cast<const char*>(bytes.data()),
                       std::min<std::size_t>(bytes.size(), 4096));
        dongle.flash().write(userStart() + 4096 * block,
                             std::span(reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size()));
    }
    std::unique_ptr<CConfigMgr> freshConfig() {
        std::error_code ignored;
        auto config = std::make_unique<CConfigMgr>(memory, notice, language);
        std::filesystem::remove(config->GetConfigFileName(0), ignored);
        return config;
    }

  private:
    FuzzDongle() {
        CLog::getInstance().setFilter(CLog::kFatal);
        tw::sys::setProcessClock(&clock);
        std::string home = (std::filesystem::temp_directory_path() / "tw-fuzz-XXXXXX").string();
        if (::mkdtemp(home.data()) == nullptr) std::abort();
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        devices.SetHidPort(port.get());
        if (!devices.OpenDevices() || !memory.RefreshMemInfo(0)) std::abort();
    }
};

// Reads every key of the table and the special-key groups, as the agent does after a load.
inline void readEveryKey(CConfigMgr& config, std::uint16_t device) {
    for (int key = 0; key < CONFIG_KEY_COUNT; ++key) {
        config.GetConfigValueDW(device, static_cast<ConfigList>(key));
        config.GetConfigValueSZ(device, static_cast<ConfigList>(key));
    }
    config.LoadSpcKey(device);
    config.SaveSpcKey(device);
}
