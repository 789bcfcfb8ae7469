#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lib/device/TWDevice.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IRandomSource.h"
#include "updater/core/FatVolume.h"
#include "updater/core/IUpdateReport.h"
#include "updater/core/UserSaverImage.h"

// One part of the dongle's flash as the table of contents gives it, and what the updater writes there.
struct FlashRegion {
    bool present = false;               // there are data to write
    std::uint32_t address = 0;          // flash byte address
    std::uint32_t size = 0;
    std::uint32_t dataLength = 0;       // bytes to write
    std::span<const std::uint8_t> data; // the image, at least dataLength bytes
};

// The updater's images of the dongle's flash and the steps that write them: the firmware (region 1), the
// disk the dongle shows the PC (region 2) and the user-saver region with the module's configuration
// images (region 4), built from the update package, then erased, written and verified through the first
// dongle's raw serial-flash access. A failure leaves its reason in GetError() (tw::updater::UpdateError);
// a device failure leaves the device set's error instead.
//
// Threads: one thread at a time (the updater's worker).
class CUpdateImage {
public:
    static constexpr int kRegionCount = 5;
    static constexpr std::uint32_t kMinUserSaverSize = 0x30000;
    static constexpr int kWriteAttempts = 5;
    static constexpr std::uint32_t kRetryPauseMs = 3000;
    // WriteImages flag: erase all of region 4, the user blocks at its end too.
    static constexpr unsigned kEraseUserSaver = 0x08;

    // Progress of a whole write, 0 to 100.
    using Progress = std::function<void(int percent)>;

    // The process's image object, on the process's device set, clock and random source; never destroyed.
    static CUpdateImage& getInstance();

    CUpdateImage(CTWDevice& devices, tw::sys::IClock& clock, tw::sys::IRandomSource& random);
    CUpdateImage(const CUpdateImage&) = delete;
    CUpdateImage& operator=(const CUpdateImage&) = delete;

    // Where log lines and the step's progress go; null discards them.
    void setReport(tw::updater::IUpdateReport* report);
    // A file on the PC that keeps the table of contents being written until the dongle holds it again, so
    // that a dongle whose table was erased by an interrupted write can be updated once more. Empty: none.
    void setLayoutKeep(std::filesystem::path file) { m_layoutKeep = std::move(file); }

    int GetError() const { return m_nError; }
    std::uint32_t GetWriteDelay() const { return m_dwWriteDelay; }
    const FlashRegion& region(int k) const { return m_regions[k]; }
    const tw::updater::VolumeGeometry& geometry() const { return m_volume.geometry(); }
    const std::vector<std::uint8_t>& firmwareImage() const { return m_firmware; }
    const std::vector<std::uint8_t>& diskImage() const { return m_volume.image(); }
    const std::vector<std::uint8_t>& userSaverImage() const { return m_saver.image(); }
    const std::array<std::uint8_t, 512>& tableOfContents() const { return m_toc; }

    bool ReadFlashLayout();
    // Builds the images from the package. `label` is the disk's name (its first 11 bytes are used).
    bool PrepareImages(const std::filesystem::path& firmware, const std::filesystem::path& appFolder,
                       const std::string& label);
    // Erases, programs and reads back one flash block five times.
    bool TestFlashAccess();
    bool WriteImages(unsigned flags, const Progress& progress);
    // ReadFlashLayout, PrepareImages and up to five WriteImages with a growing write delay.
    bool Update(const std::filesystem::path& firmware, const std::filesystem::path& appFolder, const std::string& label,
                unsigned flags, const Progress& progress);

private:
    using Sector = std::array<std::uint8_t, 512>;

    bool fail(int code) {
        m_nError = code;
        return false;
    }
    tw::updater::IUpdateReport& report();
    void log(std::string_view text);
    void lowerBar(int percent);
    void waitDelay();
    bool readTableOfContents(Sector& sector);
    bool keptLayout(Sector& sector) const;
    void keepLayout(const Sector& sector);
    std::uint32_t eraseBlockSize() const;
    bool prepareFirmware(const std::filesystem::path& firmware);
    bool prepareDisk(const std::filesystem::path& appFolder, const std::string& label);
    bool buildFromList(const std::filesystem::path& appFolder);
    void makeSerialNumber(Sector& toc);
    bool erase(std::uint32_t from, std::uint32_t to, const std::function<void(std::uint32_t sector)>& step);
    static Sector sectorOf(const FlashRegion& region, std::uint32_t k);
    bool writeSteps(unsigned flags, const Progress& progress, Sector& toc);
    bool firmwareIntact();
    void assessFlash();

    CTWDevice& m_devices;
    tw::sys::IClock& m_clock;
    tw::sys::IRandomSource& m_random;
    tw::updater::IUpdateReport* m_pReport = nullptr;

    int m_nError = 0;
    FlashRegion m_regions[kRegionCount];
    Sector m_toc{};
    bool m_bTocValid = false;
    std::uint32_t m_dwWriteDelay = 0;
    std::filesystem::path m_layoutKeep;
    std::vector<std::uint8_t> m_firmware;
    tw::updater::FatVolume m_volume;
    tw::updater::UserSaverImage m_saver;
};
