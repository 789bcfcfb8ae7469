#pragma once

#include "platform/sys/IAutoStart.h"
#include "platform/sys/IRemovableDrives.h"
#include "platform/sys/IUserFolders.h"

namespace tw::sys {

// The process's adapters for the user's folders, auto-start entries and removable drives, made on first
// use and never destroyed. This is the one place that picks them for the platform.
IUserFolders& userFolders();
IAutoStart& autoStart();
IRemovableDrives& removableDrives();

}  // namespace tw::sys
