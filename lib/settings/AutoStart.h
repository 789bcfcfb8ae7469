#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/IAutoStart.h"
#include "platform/sys/IRemovableDrives.h"
#include "platform/sys/IUserNotice.h"
#include "platform/sys/SystemServices.h"

class CLangLibrary;

// The argument that tells the agent it was started with the session.
inline constexpr char kAutoStartArgument[] = "-as";
// The folder on the dongle's disk whose contents an installation copies.
inline constexpr char kDriveProgramFolder[] = "Win";
// Language strings: the application's name, and "the drive was not found" with a place for that name.
inline constexpr std::uint32_t kStrAppName = 130;
inline constexpr std::uint32_t kStrInstallDriveMissing = 544;

// The command an auto-start entry runs: the program and its arguments, kept apart until the entry is
// written so that no part of a folder name can become an argument of its own.
struct RunCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// on: `name` starts `command` with the session (an existing entry is replaced); off: the entry `name`
// is removed. True when that happened.
bool SetRunValue(bool on, const RunCommand& command, std::string_view name,
                 tw::sys::IAutoStart& entries = tw::sys::autoStart());

// An auto-start entry named kAppFolderName exists.
bool IsAutoStartRegistered(const tw::sys::IAutoStart& entries = tw::sys::autoStart());

// The root of the first removable drive labelled exactly `label`; `root` stays unchanged when none is.
bool FindRemovableDrive(std::string_view label, std::filesystem::path& root,
                        const tw::sys::IRemovableDrives& drives = tw::sys::removableDrives());

// What registration reaches besides the entry: the device's AutoPath setting, and the user, told in the
// loaded language when the drive to install from is missing.
struct AutoStartSite {
    std::function<void(const std::wstring&)> setAutoPath;
    tw::sys::IUserNotice& notice;
    const CLangLibrary& language;
    tw::sys::IAutoStart& entries = tw::sys::autoStart();
    const tw::sys::IRemovableDrives& drives = tw::sys::removableDrives();
};

// The settings page's auto-start box: registers <folder>/VandroAir -as. With `install` the program is
// first copied from the dongle's disk into `folder`; when that disk is missing a new empty folder is still
// registered, an existing one is not (the user is told). The result is that of writing the entry.
bool RegisterAutoStart(const AutoStartSite& site, const std::filesystem::path& folder, bool install);

// Clears the device's AutoPath and removes the entry; true when an entry was removed.
bool UnregisterAutoStart(const std::function<void(const std::wstring&)>& setAutoPath,
                         tw::sys::IAutoStart& entries = tw::sys::autoStart());
