#include "updater/core/UpdateProcedure.h"

#include <cstdio>

#include "updater/core/ModuleEepromStep.h"
#include "updater/core/UpdateErrors.h"

namespace tw::updater {

namespace {

std::string format(const char* fmt, int value) {
    char line[64];
    std::snprintf(line, sizeof line, fmt, value);
    return line;
}

}  // namespace

bool UpdateProcedure::failWith(int number) {
    m_view.log("[Fail]\n");
    status(number);
    box(number);
    m_view.setButtonsEnabled(true);
    return false;
}

bool UpdateProcedure::openFirstDongle() {
    for (;;) {
        m_view.log("Open device......\n");
        if (m_devices.OpenDevices() && m_devices.GetCount() > 0) return true;
        m_view.log(format("[%d]\n", m_devices.GetCount()));
        if (!m_view.askRetry(m_texts.text(132))) return false;
    }
}

bool UpdateProcedure::writeFlash(const UpdateJob& job) {
    m_view.log("Search FW......");
    std::filesystem::path firmware = job.package.newestFirmware();
    if (!firmware.empty()) {
        m_view.log("[OK]\n");
    } else {
        m_view.log("[Fail]\n");
        firmware = job.package.defaultFirmware();
    }
    if (!m_image.TestFlashAccess() && m_image.GetError() == kErrFlashAccess) {
        box(171);
        return false;
    }
    status(164);
    const bool updated = m_image.Update(firmware, job.package.appFolder(), job.volumeName, CUpdateImage::kEraseUserSaver,
                                        [this](int percent) { m_view.upperBar(percent / 2); });
    if (updated) {
        status(143);
        return true;
    }
    const int code = m_image.GetError();
    const int message = code == 5 ? 167 : code == 21 ? 139 : code == kErrDiskImage ? 176 : 0;
    if (message != 0) {
        status(message);
        box(message);
    } else {
        m_view.log(format("Upgrade fail(%d).", code));
        box(171);
        m_view.log(format("Error Code : 0x%08X\n", code));
    }
    return false;
}

bool UpdateProcedure::restoreUserData(const UpdateJob& job) {
    status(162);
    m_view.log("Close disk.\n");
    m_devices.SFClose();
    m_view.log("Close device.\n");
    m_devices.CloseDevices();
    if (!job.restore->RestoreUserInfo()) {
        status(163);
        box(163);
        return false;
    }
    m_view.log("Open device......");
    for (int tries = 0; tries < kReopenTries; ++tries) {
        if (m_devices.OpenDevices() && m_devices.GetCount() > 0) {
            m_view.log("[OK]\n");
            return true;
        }
    }
    m_view.log("[Fail]\n");
    box(132);
    return false;
}

void UpdateProcedure::finish(bool failed) {
    m_view.log("Close device.\n");
    m_devices.CloseDevices();
    m_view.setButtonsEnabled(true);
    if (failed) return;
    sleepMs(1000);
    m_view.closeWindow();
}

bool UpdateProcedure::run(const UpdateJob& job) {
    m_view.setButtonsEnabled(false);
    m_view.status(0, "");
    m_view.clearLog();
    m_view.lowerBar(0);
    status(161);
    if (job.restore && !job.restore->TakeUserInfo()) box(160);
    m_view.log("Waiting...\n");
    sleepMs(3000);
    status(131);
    if (!openFirstDongle()) {
        status(132);
        m_view.setButtonsEnabled(true);
        return false;
    }
    m_view.log("Reset BCM......");
    if (!m_devices.BCMReset(0, 0)) return failWith(134);
    m_view.log("[OK]\n");
    m_view.log("Enable ROM......");
    if (!m_devices.EEPEnable(0, 1)) return failWith(135);
    m_view.log("[OK]\n");
    status(142);
    bool failed = false;
    if (!m_devices.SFOpen()) {
        status(137);
        box(137);
        failed = true;
    }
    if (!failed) {
        m_image.setReport(&m_view);
        const bool written = writeFlash(job);
        m_image.setReport(nullptr);
        if (!written) {
            m_devices.SFClose();
            m_devices.CloseDevices();
            m_view.setButtonsEnabled(true);
            return false;
        }
        failed = !ModuleEepromStep(m_devices, m_view, m_texts, m_random).run(job.package.appFolder(), job.moduleName);
    }
    if (!failed && job.restore) failed = !restoreUserData(job);
    if (!failed) {
        status(156);
        box(156);
        status(149);
        m_view.log("Reset BCM......");
        m_view.log(m_devices.BCMReset(0, 1) ? "[OK]\n" : "[Fail]\n");
        m_view.log("Reset DSP......");
        m_view.log(m_devices.DSPReset(0) ? "[OK]\n" : "[Fail]\n");
    }
    finish(failed);
    return !failed;
}

}  // namespace tw::updater
