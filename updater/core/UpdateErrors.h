#pragma once

namespace tw::updater {

// What CUpdateImage::GetError() holds after a failed image or write step; the procedure turns them into
// messages. 0: none.
enum UpdateError : int {
    kErrNone = 0,
    kErrNoMemory = 3,
    kErrFlashAccess = 4,       // the flash access test failed for a device error
    kErrNoLayout = 7,          // flash sector 0 lacks "TVK SERIAL FLASH"
    kErrOpen = 8,              // a package file could not be opened; the firmware file is missing
    kErrRead = 9,              // a file could not be read or was empty; the flash layout could not be read
    kErrSourceFolder = 10,     // the application folder is missing, or a folder could not be listed
    kErrEmptyFolder = 11,      // a version-1.00 list's folder is empty
    kErrUserSaverFull = 12,    // a module image does not fit into the user-saver region
    kErrVerifyFirmware = 16,   // region 1 (or the flash access test) read back other data
    kErrTocGone = 17,          // the table of contents is not valid after writing
    kErrFirmwareDamaged = 18,  // the firmware in the flash differs after the last attempt
    kErrVerifyDisk = 19,       // region 2 or 3 read back other data
    kErrVerifyUserSaver = 20,  // region 4 read back other data
    kErrNoUserEnd = 23,        // the table of contents gives no user-area end address
    kErrMissingItem = 24,      // a file list names what the application folder lacks
    kErrDiskImage = 25,        // the disk image could not be made
};

}  // namespace tw::updater
