#pragma once

#include <string>

#include "lib/device/TWDevice.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IRandomSource.h"
#include "restore/ITWRestore.h"
#include "updater/core/IUpdateView.h"
#include "updater/core/UpdateImage.h"
#include "updater/core/UpdatePackage.h"
#include "updater/core/UpdaterTexts.h"

namespace tw::updater {

// What one press of Start hands the worker.
struct UpdateJob {
    UpdatePackage package;
    std::string volumeName = "Tarnwick";  // the disk's label
    std::string moduleName = "Tarnwick";  // the Bluetooth name
    ITWRestore* restore = nullptr;        // null: the user's data are not carried across
};

// The whole update of the first dongle, as the worker runs it: take the user's data, find and prepare the
// dongle, write and verify the flash, program the module's EEPROM, put the user's data back and restart
// the dongle. Every step shows its progress and failures through the view; the buttons are enabled again
// at every end.
//
// Threads: runs on the worker's thread, the only one touching the dongle and the image object meanwhile.
class UpdateProcedure {
public:
    static constexpr int kReopenTries = 100;

    UpdateProcedure(CTWDevice& devices, CUpdateImage& image, tw::sys::IClock& clock, tw::sys::IRandomSource& random,
                    IUpdateView& view, const UpdaterTexts& texts)
        : m_devices(devices), m_image(image), m_clock(clock), m_random(random), m_view(view), m_texts(texts) {}

    // True when the dongle was updated and the window closes.
    bool run(const UpdateJob& job);

private:
    void status(int number) { m_view.status(number, m_texts.text(number)); }
    void box(int number) { m_view.box(number, m_texts.text(number)); }
    bool failWith(int number);
    bool openFirstDongle();
    bool writeFlash(const UpdateJob& job);
    bool restoreUserData(const UpdateJob& job);
    void finish(bool failed);
    void sleepMs(int ms) { m_clock.sleepFor(std::chrono::milliseconds(ms)); }

    CTWDevice& m_devices;
    CUpdateImage& m_image;
    tw::sys::IClock& m_clock;
    tw::sys::IRandomSource& m_random;
    IUpdateView& m_view;
    const UpdaterTexts& m_texts;
};

}  // namespace tw::updater
