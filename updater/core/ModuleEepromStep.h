#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/device/TWDevice.h"
#include "platform/sys/IRandomSource.h"
#include "updater/core/IUpdateView.h"
#include "updater/core/UpdaterTexts.h"

namespace tw::updater {

// Programs the Bluetooth module's EEPROM from the package's device-function-1 image ("BCM-...C"), with a
// fresh identity: a random Bluetooth address ending in 0xB3 and the module name. Up to five attempts,
// each written and read back page by page. The module must be held in reset with EEPROM access on; the
// step turns access off at its end in every case.
class ModuleEepromStep {
public:
    static constexpr int kAttempts = 5;
    static constexpr std::uint8_t kAddressEnd = 0xB3;

    ModuleEepromStep(CTWDevice& devices, IUpdateView& view, const UpdaterTexts& texts, tw::sys::IRandomSource& random)
        : m_devices(devices), m_view(view), m_texts(texts), m_random(random) {}

    // False when the run must count as failed (every attempt failed, or access could not be turned off);
    // a missing or wrong image only skips the programming.
    bool run(const std::filesystem::path& appFolder, const std::string& moduleName);

private:
    bool program(std::ifstream& image, std::uint32_t base, const std::string& moduleName, std::vector<std::uint8_t>& contents);
    bool placeIdentity(const std::vector<std::uint8_t>& head, const std::string& moduleName,
                       std::vector<std::uint8_t>& contents);
    void status(int number) { m_view.status(number, m_texts.text(number)); }

    CTWDevice& m_devices;
    IUpdateView& m_view;
    const UpdaterTexts& m_texts;
    tw::sys::IRandomSource& m_random;
};

}  // namespace tw::updater
